// The examples run headless for a few frames and leave the screen they drew in a screenshot.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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
    int run(const std::string& example, const std::string& arguments,
            const std::string& environment = "") {
        std::string command = "cd '" + dir_ + "' && " + environment +
                              " KORVEX_PLATFORM=headless '" + KORVEX_EXAMPLES_DIR + "/" + example +
                              "' " + arguments + " > out.txt 2>&1";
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
    std::string file(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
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

constexpr const char* STARFALL = "game/korvex-starfall";

TEST_F(Examples, StarfallPlaysItsIntroThenFadesTheTitleIn) {
    // Frame 20 of the intro: stars on black, the palette of the datafile from the FLI.
    ASSERT_EQ(run(STARFALL, "--frames 40 --screenshot intro.bmp"), 0) << file("out.txt");
    screenshot("intro.bmp");
    int stars = 0;
    for (int16_t y = 0; y < 200; ++y)
        for (int16_t x = 0; x < 320; ++x) {
            int16_t c = pixel_get(1, x, y);
            EXPECT_TRUE(c == 0 || (c >= 48 && c < 64)) << x << "," << y << ": " << c;
            stars += c != 0;
        }
    EXPECT_GT(stars, 20);

    // Well after the intro (144 frames) the title is up and faded in to the full palette.
    ASSERT_EQ(
        run(STARFALL, "--frames 300 --screenshot title.bmp", "KORVEX_SOUND_CAPTURE=heard.wav"), 0)
        << file("out.txt");
    uint8_t palette[768];
    int16_t width = 0, height = 0;
    ASSERT_EQ(image_load(1, 0, 0, (dir_ + "/title.bmp").c_str(), palette, &width, &height), 0);
    EXPECT_EQ(pixel_get(1, 0, 0), 16); // the darkest sky
    EXPECT_EQ(palette[15 * 3], 63);    // white, faded all the way in
    EXPECT_EQ(palette[16 * 3 + 2], 5);
    int gold = 0; // the title's letters
    for (int16_t x = 60; x < 260; ++x)
        gold += pixel_get(1, x, 50) >= 48 && pixel_get(1, x, 50) < 64;
    EXPECT_GT(gold, 40);

    // The tune loops through the mixer from the start: 300 frames are over 4 s, its length.
    std::string heard = file("heard.wav");
    ASSERT_GT(heard.size(), 44u + 11025u * 4);
    int loud = 0;
    for (size_t i = 44; i < heard.size(); ++i)
        loud += std::abs(static_cast<uint8_t>(heard[i]) - 128) > 8;
    EXPECT_GT(loud, 11025) << "samples away from silence";
}

// A round played to its end: the same input gives the same round, so a second run knows when
// to type a name, and the score lands in the high-score file.
TEST_F(Examples, StarfallKeepsTheBestScoresInItsFile) {
    const std::string start = "0 tap space\n10 tap space\n200 down left\n260 up left\n"
                              "300 down space\n900 up space\n";
    write("start.txt", start);
    ASSERT_EQ(run(STARFALL, "--script start.txt --frames 8000"), 0);
    std::smatch over;
    std::string out = file("out.txt");
    ASSERT_TRUE(
        std::regex_search(out, over, std::regex("game over at frame ([0-9]+), score ([0-9]+)")))
        << out;
    long end = std::stol(over[1]);
    uint32_t score = static_cast<uint32_t>(std::stoul(over[2]));
    ASSERT_GT(score, 0u);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/starfall.hi")) << "no name, no file";

    // The round again, the name typed once the game-over screen is up.
    auto play_and_name = [&](const std::string& name) {
        std::string script = start;
        for (size_t i = 0; i < name.size(); ++i)
            script +=
                std::to_string(end + 40 + 4 * static_cast<long>(i)) + " tap " + name[i] + "\n";
        write("named.txt", script);
        return run(STARFALL, "--script named.txt --frames " + std::to_string(end + 60));
    };
    ASSERT_EQ(play_and_name("ben"), 0) << file("out.txt");
    int16_t width = 0, height = 0;
    ASSERT_EQ(image_load(1, 0, 0, (dir_ + "/starfall.hi").c_str(), nullptr, &width, &height), 0);
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 6);
    std::string signature, name;
    for (int16_t x = 0; x < 15; ++x) signature += static_cast<char>(pixel_get(1, x, 0));
    for (int16_t x = 0; x < 3; ++x) name += static_cast<char>(pixel_get(1, x, 1));
    uint32_t points = 0;
    for (int16_t i = 0; i < 4; ++i)
        points |= static_cast<uint32_t>(pixel_get(1, 4 + i, 1)) << (8 * i);
    EXPECT_EQ(signature, "STARFALL SCORES");
    EXPECT_EQ(name, "BEN");
    EXPECT_EQ(points, score);
    EXPECT_EQ(pixel_get(1, 0, 2), 0) << "one score only";

    // The table is read back: the same score again goes after the first.
    ASSERT_EQ(play_and_name("zed"), 0) << file("out.txt");
    ASSERT_EQ(image_load(1, 0, 0, (dir_ + "/starfall.hi").c_str(), nullptr, &width, &height), 0);
    std::string names;
    for (int16_t y = 1; y <= 3; ++y)
        for (int16_t x = 0; x < 3; ++x) names += static_cast<char>(pixel_get(1, x, y));
    EXPECT_EQ(names, std::string("BENZED\0\0\0", 9));

    // A file that is no table of ours is reported and never written over.
    write("starfall.hi", "my notes");
    ASSERT_EQ(play_and_name("amy"), 0);
    EXPECT_EQ(file("starfall.hi"), "my notes");
    EXPECT_NE(file("out.txt").find("starfall.hi is not a high-score file"), std::string::npos)
        << file("out.txt");
}

// High-score files the game does not take as its own are reported at the start; the right
// form of the same file is taken.
TEST_F(Examples, StarfallTellsAForeignScoreFile) {
    struct Table {
        const char* what;
        int16_t width;
        const char* signature;
        uint32_t first, second;
        char letter;
    };
    auto started_with = [&](const Table& t) {
        layer_clear(1);
        for (int16_t x = 0; x < 15; ++x) pixel_set(1, x, 0, static_cast<uint8_t>(t.signature[x]));
        const uint32_t points[2] = {t.first, t.second};
        for (int16_t row = 1; row <= 2; ++row) {
            for (int16_t x = 0; x < 3; ++x) pixel_set(1, x, row, t.letter);
            for (int16_t i = 0; i < 4; ++i)
                pixel_set(1, 4 + i, row, static_cast<int16_t>((points[row - 1] >> (8 * i)) & 255));
        }
        const uint8_t palette[768] = {};
        EXPECT_EQ(
            image_save(1, 0, 0, t.width - 1, 5, (dir_ + "/odd.hi").c_str(), palette, IMAGE_MEMORY),
            0);
        EXPECT_EQ(run(STARFALL, "--scores odd.hi --frames 1"), 0) << t.what;
        return file("out.txt");
    };
    const char* mine = "STARFALL SCORES";
    for (const Table& t : {Table{"another size", 10, mine, 50, 20, 'A'},
                           Table{"another signature", 16, "STARFALL SCORE!", 50, 20, 'A'},
                           Table{"scores out of order", 16, mine, 20, 50, 'A'},
                           Table{"a name not of letters", 16, mine, 50, 20, '@'}})
        EXPECT_NE(started_with(t).find("odd.hi is not a high-score file"), std::string::npos)
            << t.what << ": " << file("out.txt");
    EXPECT_EQ(started_with({"right", 16, mine, 50, 20, 'A'}).find("not a high-score file"),
              std::string::npos)
        << file("out.txt");
}

TEST_F(Examples, StarfallRefusesABadScript) {
    for (const char* script : {"5 jump\n", "x tap space\n", "9 tap space\n3 tap space\n",
                               "1 mouse 400 10\n", "1 tap nokey\n"}) {
        write("bad.txt", script);
        EXPECT_EQ(run(STARFALL, "--script bad.txt --frames 5"), 2) << script;
        EXPECT_NE(file("out.txt").find("bad.txt:"), std::string::npos) << file("out.txt");
    }
    EXPECT_EQ(run(STARFALL, "--script missing.txt --frames 5"), 2);
    EXPECT_EQ(run(STARFALL, "--data '" + dir_ + "' --frames 5"), 1) << "no datafile there";
}

} // namespace korvex::test
