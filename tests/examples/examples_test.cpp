// The examples run headless for a few frames and leave the screen they drew in a screenshot.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/fixture.h"
#include "support/posix_shell.h"
#include "support/scratch_dir.h"

namespace korvex::test {

class Examples : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
        std::string pattern = korvex::test::unique_temp_dir("korvex-examples");
        dir_ = pattern;
        ASSERT_EQ(lib_init(1, 0, 0), 0);
    }
    void TearDown() override {
        lib_close();
        std::filesystem::remove_all(dir_);
    }
    // Runs the example in the scratch folder; its status.
    int run(const std::string& example, const std::string& arguments) {
        std::string command = "cd '" + dir_ + "' && KORVEX_PLATFORM=headless '" +
                              KORVEX_EXAMPLES_DIR + "/" + example + "' " + arguments +
                              " > out.txt 2>&1";
        int status = std::system(command.c_str());
        return korvex::host::exit_status(status);
    }
    // Loads the screenshot onto layer 1.
    void screenshot(const std::string& name) {
        int16_t width = 0, height = 0;
        ASSERT_EQ(image_load(1, 0, 0, (dir_ + "/" + name).c_str(), nullptr, &width, &height), 0);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 200);
    }
    std::string dir_;
};

TEST_F(Examples, FirstDrawsTheBallOverTheSky) {
    ASSERT_EQ(run("korvex-first", "--frames 3 --screenshot shot.bmp"), 0);
    screenshot("shot.bmp");
    EXPECT_EQ(pixel_get(1, 0, 0), 1);               // sky
    EXPECT_EQ(pixel_get(1, 0, 199), 2);             // ground
    EXPECT_EQ(pixel_get(1, 152 + 7, 120 + 12), 14); // the ball where it starts
    EXPECT_EQ(pixel_get(1, 152 + 4, 120 + 5), 16);  // an eye
}

TEST_F(Examples, PaintShowsTheCanvasAndTheBar) {
    ASSERT_EQ(run("korvex-paint", "--frames 3 --screenshot shot.bmp"), 0);
    screenshot("shot.bmp");
    EXPECT_EQ(pixel_get(1, 100, 100), 15);                                    // the white canvas
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pixel_get(1, c * 10 + 5, 190), c); // the swatches
    EXPECT_NE(run("korvex-paint", "--open missing.pcx --frames 1"), 0);
}

TEST_F(Examples, PickerListsFoldersFirst) {
    std::filesystem::create_directory(dir_ + "/Pictures");
    std::ofstream(dir_ + "/a.txt") << "x";
    ASSERT_EQ(run("korvex-picker", "'" + dir_ + "/Pictures' --frames 3 --screenshot shot.bmp"), 0);
    screenshot("shot.bmp");
    EXPECT_EQ(pixel_get(1, 318, 5), 1);  // the title bar
    EXPECT_EQ(pixel_get(1, 318, 20), 9); // the chosen row: ".." of the folder
    EXPECT_EQ(pixel_get(1, 318, 29), 0); // and nothing after it
    EXPECT_EQ(run("korvex-picker", "'" + dir_ + "/missing' --frames 1"), 1);
}

} // namespace korvex::test
