// Reading a picture as `korvex convert` and `korvex fli` take it: whatever the library reads,
// or a picture from today's tools (foreign_picture.h), with its indices and palette when it has
// them; and the palettes their --palette options name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool_support.h"

namespace tool {

// A picture in hand: its 8-bit RGBA pixels and, when it has them, its indices and 6-bit palette.
struct Source {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::optional<std::vector<uint8_t>> indices;
    uint8_t palette[768] = {};
    bool true_colour = false;
};

// The picture, at most 320 x 200 (the layer it is read on); fails the command with the reason
// when it cannot be read.
Source read_source(const Input& in);

// A 768-byte palette file (6-bit values), or the palette of a picture; fails the command when
// the file is neither.
void read_palette(const std::string& name, uint8_t palette[768]);

// Why the library refuses the input, with the fix, as `korvex info` says it.
std::string refusal(const Input& in);

} // namespace tool
