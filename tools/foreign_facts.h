// What `korvex info` tells of a picture from today's tools (PNG, GIF, JPEG, TGA, BMPs the
// library does not read) before saying that the library does not read it: its format, size and
// colours, from the decoders `korvex convert` uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct ForeignFacts {
    std::string format; // "PNG, 8-bit indexed", ...
    int width = 0, height = 0;
    std::string colours; // "37 different", "" when not counted
};

// None when no decoder knows the bytes (which may be the first part of the file only: its
// size is then told, not its colours). The colours are counted for pictures of at most
// COUNTED_PIXELS pixels, which are decoded for it; larger ones have their size only.
constexpr uint64_t COUNTED_PIXELS = uint64_t{2048} * 2048;
std::optional<ForeignFacts> foreign_facts(const std::vector<uint8_t>& bytes);

} // namespace tool
