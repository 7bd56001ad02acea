// The picture behind the files made by outside tools: 40 colours (more than 16, so the tools
// write 8 bits per pixel), every value a multiple of 4 so that it survives the division into
// 6 bits exactly, laid out so that neighbouring pixels differ.
#pragma once

#include <array>
#include <cstdint>

namespace korvex::test {

constexpr int REAL_WORLD_COLOURS = 40;

inline std::array<uint8_t, 3> real_world_colour(int i) {
    return {static_cast<uint8_t>(i * 4), static_cast<uint8_t>((i * 24) % 256),
            static_cast<uint8_t>(252 - i * 4)};
}

inline int real_world_index(int x, int y) {
    return (x + 3 * y) % REAL_WORLD_COLOURS;
}

} // namespace korvex::test
