// The window's numbered screenshots: names, the next free number, nothing overwritten.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "demo/screenshot.h"
#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace demo {
namespace {

TEST(ScreenshotNumbers, NamesAndTheFirstFreeNumber) {
    EXPECT_EQ(screenshot_name(1), "korvex-shot-0001.bmp");
    EXPECT_EQ(screenshot_name(42), "korvex-shot-0042.bmp");
    EXPECT_EQ(screenshot_name(9999), "korvex-shot-9999.bmp");

    struct Case {
        int from;
        std::set<int> taken;
        int expected;
    };
    const Case cases[] = {
        {1, {}, 1},     {1, {1, 2}, 3},       {1, {1, 3}, 2}, // the first gap
        {3, {1, 3}, 4}, // after the last one taken this run, even with a gap before
        {0, {}, 1},     {9998, {9998}, 9999}, {9998, {9998, 9999}, 0}, // none left
        {10000, {}, 0},
    };
    for (const Case& c : cases) {
        int n = screenshot_free_number(c.from, [&](const std::string& name) {
            for (int t : c.taken)
                if (name == screenshot_name(t)) return true;
            return false;
        });
        EXPECT_EQ(n, c.expected) << "from " << c.from;
    }
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class NumberedScreenshotsTest : public korvex::test::Korvex {};

// Files and dangling links already there are passed over and left alone; each shot is the screen.
TEST_F(NumberedScreenshotsTest, SavesTheScreenUnderTheNextFreeName) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "numbered_screenshots";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "korvex-shot-0001.bmp") << "someone else's";
    if (!korvex::test::link_made(dir / "nowhere", dir / "korvex-shot-0003.bmp"))
        GTEST_SKIP() << "this system makes no symbolic links";

    ASSERT_EQ(lib_init(1, 0, 0), 0);
    vga_init();
    uint8_t* screen = layer_map(0);
    for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i % 251);

    NumberedScreenshots shots(dir.string());
    std::string error, paths[3];
    for (std::string& p : paths) {
        p = shots.save(error);
        EXPECT_FALSE(p.empty()) << error;
    }
    EXPECT_EQ(paths[0], (dir / "korvex-shot-0002.bmp").string());
    EXPECT_EQ(paths[1], (dir / "korvex-shot-0004.bmp").string());
    EXPECT_EQ(paths[2], (dir / "korvex-shot-0005.bmp").string());
    EXPECT_EQ(read_file(dir / "korvex-shot-0001.bmp"), "someone else's");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    uint8_t palette[768];
    int16_t w = 0, h = 0;
    ASSERT_EQ(image_load(1, 0, 0, paths[1].c_str(), palette, &w, &h), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(std::memcmp(layer_map(1), screen, 64000), 0);

    // A directory that cannot be written: a clear reason and no path.
    NumberedScreenshots nowhere((dir / "missing").string());
    EXPECT_EQ(nowhere.save(error), "");
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    lib_close();
}

} // namespace
} // namespace demo
