// A folder of its own for each test (named after the test and the process), removed when the
// test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/process.h"

namespace korvex::test {

// A new empty folder in the temporary folder, named from `prefix`, the process and a count.
inline std::string unique_temp_dir(const std::string& prefix) {
    static unsigned count = 0;
    for (;;) {
        std::filesystem::path at = std::filesystem::temp_directory_path() /
                                   (prefix + "-" + std::to_string(host::process_id()) + "-" +
                                    std::to_string(++count));
        if (std::filesystem::create_directory(at)) return at.generic_string();
    }
}

// Makes the file read-only for everyone (the owner's write bit on POSIX, the attribute on
// Windows).
inline void make_read_only(const std::string& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test =
            info ? std::string(info->test_suite_name()) + "-" + info->name() : std::string("test");
        for (char& c : test)
            if (c == '/') c = '_'; // parameterised names
        path_ = std::filesystem::temp_directory_path() /
                ("korvex-" + test + "-" + std::to_string(korvex::host::process_id()));
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (path_ / name).string(); }

    // Writes the file and gives its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::string at = path(name);
        std::ofstream(at, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return at;
    }

    static std::vector<uint8_t> read(const std::string& at) {
        std::ifstream in(at, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};

} // namespace korvex::test
