// The files of the library that are not pictures, told by their content for `korvex info`:
// blender maps, datafiles, fonts, and the console fonts `korvex font` converts. Pictures are
// picture_header.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct KindFacts {
    std::string kind;               // "blender map", ...
    std::vector<std::string> facts; // lines "name: value"
    std::string refusal;            // why the library does not take it, with the fix; "" if it does
};

// From the first bytes (up to 128) and the file's size; none when it is no such file. Asked
// before the picture formats: a blender map begins "BM" as a BMP does. A datafile is opened
// at `path` to count its packets as the library does.
std::optional<KindFacts> file_kind(const std::vector<uint8_t>& head, uint64_t size,
                                   const std::string& path);
// A font file has no header: it is known by its size alone, after every other kind. `height`
// is its last byte.
std::optional<KindFacts> font_file(uint64_t size, uint8_t height);

} // namespace tool
