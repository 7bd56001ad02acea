// A scripted run of every pattern gives the same screen every time, and the one kept here.
// To accept a deliberate change of the picture, copy the -ACTUAL file the test names over the
// golden one (tests/data/demo/all_patterns.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/posix_shell.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The screen after the scripted run, as the BMP the demo saves.
std::string scripted_screen(const std::string& out) {
    std::remove(out.c_str());
    std::string command = "cd '" KORVEX_DEMO_DIR
                          "' && env KORVEX_PLATFORM=headless " KORVEX_DEMO_EXE
                          " --script scripts/all_patterns.txt --screenshot '" +
                          out + "' > /dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(korvex::host::exit_status(status), 0) << command;
    return read_file(out);
}

} // namespace

TEST(DemoScreenshot, EveryPatternScriptedGivesTheKeptPicture) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string first = scripted_screen(::testing::TempDir() + "all_patterns_1.bmp");
    std::string second = scripted_screen(::testing::TempDir() + "all_patterns_2.bmp");
    ASSERT_EQ(first.size(), 1078u + 64000u);
    EXPECT_TRUE(first == second) << "two runs of one script differ";

    std::string golden = read_file(KORVEX_TEST_DATA "/demo/all_patterns.bmp");
    if (first != golden) {
        std::string actual = ::testing::TempDir() + "all_patterns-ACTUAL.bmp";
        std::ofstream(actual, std::ios::binary) << first;
        ADD_FAILURE() << "the screen differs from tests/data/demo/all_patterns.bmp; it is in "
                      << actual;
    }
}
