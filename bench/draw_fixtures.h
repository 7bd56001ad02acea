// The pictures that the drawing benchmarks and their peers draw, the same bytes for each
// library: square sprites with half of their pixels transparent (colour 0) in a ring-and-spoke
// pattern, and a full picture with half of its bytes 0 in runs of varied length.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::bench {

inline uint8_t sprite_pixel(int c, int r, int size) {
    int dx = 2 * c - (size - 1), dy = 2 * r - (size - 1);
    bool opaque = (dx * dx + dy * dy < (size - 1) * (size - 1)) && ((c + r) % 4 < 2 || c == r);
    return opaque ? static_cast<uint8_t>(16 + (c * 7 + r * 3) % 200) : 0;
}

// Where a size x size sprite sits in the middle of the layer (top left corner).
inline int centred_x(int size) {
    return 160 - size / 2;
}
inline int centred_y(int size) {
    return 100 - size / 2;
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

// The blender map every blended benchmark draws through, for every colour pair: (f + b) / 2.
inline uint8_t half_blend(int f, int b) {
    return static_cast<uint8_t>((f + b) / 2);
}

} // namespace korvex::bench
