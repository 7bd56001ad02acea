#include "demo/sprite_sheet_places.h"

#include <filesystem>
#include <system_error>

namespace demo {

std::vector<std::string> sprite_sheet_folders() {
    namespace fs = std::filesystem;
    std::vector<std::string> folders{""};
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return folders;
    fs::path beside = program.parent_path();
    folders.push_back(beside.string());
    // KORVEX_DEMO_DATA_FROM_BIN: the data folder relative to the program's, as installed.
    folders.push_back((beside / KORVEX_DEMO_DATA_FROM_BIN).lexically_normal().string());
    return folders;
}

std::string folder_shown(const std::string& folder) {
    if (!folder.empty()) return folder;
    std::error_code ec;
    std::string here = std::filesystem::current_path(ec).string();
    return ec ? "the current folder" : here;
}

} // namespace demo
