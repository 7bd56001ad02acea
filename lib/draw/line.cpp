// Lines and colour-ramped lines: one integer walk with two error increments. The x-major walk
// steps diagonally at an exact tie, the y-major walk (its error starts one lower) straight, so a
// line and its reverse may differ. Every point of the walk goes through the clip test on its own
// and the walk never shortens, so a clipped line is exactly the visible part of the whole one.
// Error terms are 32-bit: identical to 16-bit ones for spans up to 16,383, right beyond them.
#include <cstdlib>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

// Calls plot(x, y) for each of the walk's points in order; returns nothing.
template <class Plot> void line_walk(int x1, int y1, int x2, int y2, Plot plot) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
    int n, e, straight, diagonal, straight_x, straight_y;
    if (dx >= dy) {
        n = dx + 1;
        e = 2 * dy - dx;
        straight = 2 * dy;
        diagonal = 2 * (dy - dx);
        straight_x = sx, straight_y = 0;
    } else {
        n = dy + 1;
        e = 2 * dx - dy - 1;
        straight = 2 * dx;
        diagonal = 2 * (dx - dy);
        straight_x = 0, straight_y = sy;
    }
    int x = x1, y = y1;
    for (int k = 0; k < n; ++k) {
        plot(x, y);
        if (e >= 0) {
            e += diagonal;
            x += sx, y += sy;
        } else {
            e += straight;
            x += straight_x, y += straight_y;
        }
    }
}

// Number of points of the walk from (x1, y1) to (x2, y2).
int line_points(int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    return (dx >= dy ? dx : dy) + 1;
}

} // namespace

extern "C" {

KORVEX_API void line_draw(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Bounds box = clip_bounds();
    uint8_t c = static_cast<uint8_t>(colour);
    line_walk(x1, y1, x2, y2, [&](int x, int y) {
        if (box.contains(x, y)) pixels[LAYER_WIDTH * y + x] = c;
    });
}

// The ramp's step is (last - first + 1) in 16 bits, as the high word of a 32-bit number,
// divided by the points; the accumulator's high word (rounded down) is added to first.
KORVEX_API void line_draw_gradient(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                   int16_t first, int16_t last) {
    uint8_t* pixels = layer_map(layer);
    Bounds box = clip_bounds();
    int16_t span = static_cast<int16_t>(last - first + 1);
    int32_t step = static_cast<int32_t>(span * 65536LL / line_points(x1, y1, x2, y2));
    int32_t a = 0;
    line_walk(x1, y1, x2, y2, [&](int x, int y) {
        if (box.contains(x, y))
            pixels[LAYER_WIDTH * y + x] = static_cast<uint8_t>(first + (a >> 16));
        a += step;
    });
}

} // extern "C"
