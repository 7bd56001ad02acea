// Where the demo finds its sprite sheet, so that it runs from any folder: the current folder
// (as its start-up asks), then beside the program, then the installed data folder.
#pragma once

#include <string>
#include <vector>

namespace demo {

constexpr const char* SPRITE_SHEET = "sprite.bmp";

// The folders to look in, in order; the current one as "" (the library resolves it).
std::vector<std::string> sprite_sheet_folders();
// A folder as a message names it: the current one by its full path.
std::string folder_shown(const std::string& folder);

} // namespace demo
