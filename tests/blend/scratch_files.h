// Scratch files for the blender map and font file tests: one directory per test, removed
// when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvex/korvex.hpp"
#include "lib/core/errors.h"

namespace korvex::test {

// Gives a test its own empty directory under the system's temporary directory and deletes it with
// everything inside when the object goes out of scope. The name joins the suite, the test and the
// process id, so test processes running side by side stay apart. It must be created while a test
// is running, since the name comes from the current test info.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("korvex-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::string at = file(name);
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written before the path is returned.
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

inline std::string error_text() {
    return korvex::lib_error_text();
}

} // namespace korvex::test
