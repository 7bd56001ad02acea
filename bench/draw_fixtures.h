// The pictures that the drawing benchmarks and their peers draw, the same bytes for each
// library: a 16 x 16 sprite with half of its pixels transparent (colour 0) in a ring-and-spoke
// pattern, and a full picture with half of its bytes 0 in runs of varied length.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::bench {

constexpr int SPRITE = 16;

inline uint8_t sprite_pixel(int c, int r) {
    int dx = 2 * c - 15, dy = 2 * r - 15;
    bool opaque = (dx * dx + dy * dy < 15 * 15) && ((c + r) % 4 < 2 || c == r);
    return opaque ? static_cast<uint8_t>(16 + (c * 7 + r * 3) % 200) : 0;
}

inline std::vector<uint8_t> half_zero_picture() {
    std::vector<uint8_t> p(64000);
    uint32_t s = 12345;
    for (size_t i = 0; i < p.size();) {
        s = s * 1103515245u + 12345u;
        size_t run = 1 + (s >> 16) % 24;
        bool zero = (s >> 8) & 1;
        for (size_t k = 0; k < run && i < p.size(); ++k, ++i)
            p[i] = zero ? 0 : static_cast<uint8_t>(1 + (i * 13) % 250);
    }
    return p;
}

} // namespace korvex::bench
