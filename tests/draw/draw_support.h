// Helpers for the drawing tests: layers as plain 64,000-byte pictures, sprite blocks, point
// lists, and a seeded random source.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "korvex/korvex.h"

namespace korvex::test {

using Picture = std::vector<uint8_t>; // 320 x 200 palette indices
using Point = std::pair<int, int>;    // (x, y)
using Points = std::set<Point>;

inline Picture layer_read(int16_t layer) {
    const uint8_t* p = layer_map(layer);
    return Picture(p, p + 64000);
}

inline void layer_write(int16_t layer, const Picture& picture) {
    std::memcpy(layer_map(layer), picture.data(), 64000);
}

inline void layer_fill(int16_t layer, uint8_t colour) {
    std::memset(layer_map(layer), colour, 64000);
}

// Places where two pictures differ, or where a picture is not `background`.
inline Points differences(const Picture& a, const Picture& b) {
    Points out;
    for (int i = 0; i < 64000; ++i)
        if (a[i] != b[i]) out.insert({i % 320, i / 320});
    return out;
}

inline Points drawn(const Picture& p, uint8_t background = 0) {
    return differences(p, Picture(64000, background));
}

inline Points shifted(const Points& points, int dx, int dy) {
    Points out;
    for (auto [x, y] : points) out.insert({x + dx, y + dy});
    return out;
}

// A sprite block of w x h pixels, pixel (c, r) = pixel(c, r).
template <class F> std::vector<uint8_t> make_block(int w, int h, F pixel) {
    std::vector<uint8_t> b(static_cast<size_t>(w) * h + 4);
    uint16_t w8 = static_cast<uint16_t>(w * 8);
    b[0] = static_cast<uint8_t>(w8), b[1] = static_cast<uint8_t>(w8 >> 8);
    b[2] = static_cast<uint8_t>(h), b[3] = static_cast<uint8_t>(h >> 8);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) b[4 + static_cast<size_t>(r) * w + c] = pixel(c, r);
    return b;
}

inline std::vector<uint8_t> solid_block(int w, int h, uint8_t colour) {
    return make_block(w, h, [=](int, int) { return colour; });
}

// Each pixel its own colour (1 + c + 16 r, never 0 for blocks up to 16 x 15).
inline std::vector<uint8_t> numbered_block(int w, int h) {
    return make_block(w, h, [](int c, int r) { return static_cast<uint8_t>(1 + c + 16 * r); });
}

inline uint8_t block_pixel(const std::vector<uint8_t>& b, int c, int r) {
    int w = (b[0] | (b[1] << 8)) >> 3;
    return b[4 + static_cast<size_t>(r) * w + c];
}

struct Random {
    std::mt19937 engine;
    explicit Random(uint32_t seed) : engine(seed) {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    bool chance(int percent) { return between(0, 99) < percent; }
    Picture picture() {
        Picture p(64000);
        for (auto& b : p) b = static_cast<uint8_t>(between(0, 255));
        return p;
    }
    // Pixels with about `zero_percent` of colour 0.
    std::vector<uint8_t> block(int w, int h, int zero_percent = 50) {
        return make_block(w, h, [&](int, int) {
            return chance(zero_percent) ? uint8_t{0} : static_cast<uint8_t>(between(1, 255));
        });
    }
};

} // namespace korvex::test
