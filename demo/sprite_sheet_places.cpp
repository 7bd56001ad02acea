#include "demo/sprite_sheet_places.h"

#include <filesystem>
#include <system_error>

#include "platform/host/process.h"

namespace demo {

std::vector<std::string> sprite_sheet_folders() {
    namespace fs = std::filesystem;
    std::vector<std::string> folders{""};
    std::string found = korvex::host::program_path();
    if (found.empty()) return folders;
    fs::path beside = fs::path(std::u8string(found.begin(), found.end())).parent_path();
    // UTF-8, as the library takes names (string() is the system's code page on Windows).
    auto text = [](const fs::path& p) {
        std::u8string u = p.generic_u8string();
        return std::string(u.begin(), u.end());
    };
    folders.push_back(text(beside));
    // KORVEX_DEMO_DATA_FROM_BIN: the data folder relative to the program's, as installed.
    folders.push_back(text((beside / KORVEX_DEMO_DATA_FROM_BIN).lexically_normal()));
    return folders;
}

std::string folder_shown(const std::string& folder) {
    if (!folder.empty()) return folder;
    std::error_code ec;
    std::string here = std::filesystem::current_path(ec).string();
    return ec ? "the current folder" : here;
}

} // namespace demo
