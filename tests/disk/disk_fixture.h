// A folder made for each test and given to the program as drive D:, in both modes of the
// platform: with the long-name functions and without them (KORVEX_LFN=off).
//
//   D:\  .hidden  Alpha\  another directory\  beta.txt  longfilename.txt  longfilename2.txt
//        ro.dat (no write permission)
//   D:\Alpha\  inner.bmp
// and beside the drive's folder, out of its reach: outside\secret.txt.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace korvex::test {

constexpr uint8_t DRIVE_D = 3;

class Disk : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        fresh_machine();
        std::string pattern = korvex::test::unique_temp_dir("korvex-disk");
        base_ = pattern;
        drive_ = base_ + "/drive";
        namespace fs = std::filesystem;
        fs::create_directories(drive_ + "/Alpha");
        fs::create_directories(drive_ + "/another directory");
        fs::create_directories(base_ + "/outside");
        for (const char* f : {".hidden", "beta.txt", "longfilename.txt", "longfilename2.txt",
                              "ro.dat", "Alpha/inner.bmp"})
            std::ofstream(drive_ + "/" + f) << "x";
        std::ofstream(base_ + "/outside/secret.txt") << "secret";
        korvex::test::make_read_only(drive_ + "/ro.dat");
        ASSERT_EQ(headless_drive_folder_set(DRIVE_D, drive_.c_str()), 0);
        headless_long_names_set(long_names() ? 1 : 0);
    }
    void TearDown() override { korvex::test::remove_tree(base_); }

    static bool long_names() { return GetParam(); }
    // The name as the listing shows it: long, or its 8.3 form without long names.
    static std::string shown(const char* long_name, const char* short_name) {
        return long_names() ? long_name : short_name;
    }

    std::string base_, drive_;
};

inline std::string mode_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "long_names" : "short_names";
}

#define KORVEX_DISK_MODES(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Modes, suite, ::testing::Values(true, false), mode_name)

} // namespace korvex::test
