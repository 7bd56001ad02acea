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
        std::filesystem::path at =
            std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(host::process_id()) + "-" + std::to_string(++count));
        if (std::filesystem::create_directory(at)) return at.generic_string();
    }
}

// Removes a folder and everything in it, read-only files too (Windows refuses to remove those).
inline void remove_tree(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

// A path from UTF-8 text, as the library takes names (std::string paths are in the system's
// code page on Windows).
inline std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Makes a link, or false where the host (or its user) cannot.
inline bool link_made(const std::filesystem::path& target, const std::filesystem::path& link,
                      bool folder = false) {
    std::error_code failed;
    if (folder)
        std::filesystem::create_directory_symlink(target, link, failed);
    else
        std::filesystem::create_symlink(target, link, failed);
    return !failed;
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
    ~ScratchDir() { remove_tree(path_.string()); }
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
