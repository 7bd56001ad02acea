// `korvex info` on an FLI animation: its header, each frame's chunks with their sizes, and
// whether the library plays it. The library's player stays the judge of what plays; the
// listing only explains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The file's first bytes (or its name) say it is an animation.
bool is_animation(const std::string& path, const std::vector<uint8_t>& head);
// Prints the listing; a file the library does not play fails the command with the reason.
void fli_info(const std::string& path);

} // namespace tool
