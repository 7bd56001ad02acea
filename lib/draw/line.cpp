// Lines and colour-ramped lines: one integer walk with two error increments. The x-major walk
// steps diagonally at an exact tie, the y-major walk (its error starts one lower) straight, so a
// line and its reverse may differ. Every point of the walk goes through the clip test on its own
// and the walk never shortens, so a clipped line is exactly the visible part of the whole one.
// Error terms are 32-bit: identical to 16-bit ones for spans up to 16,383, right beyond them.
#include <cstddef>
#include <cstdlib>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

// The walk from (x1, y1): n points, each step straight or diagonal as the error says.
struct Walk {
    int n, e, straight, diagonal, sx, sy, straight_x, straight_y;
    int minor_reach; // how far the walk may move along its minor axis: 0 when it never does
};

Walk walk_of(int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    Walk w{};
    w.sx = x1 > x2 ? -1 : 1, w.sy = y1 > y2 ? -1 : 1;
    if (dx >= dy) {
        w.n = dx + 1;
        w.e = 2 * dy - dx;
        w.straight = 2 * dy;
        w.diagonal = 2 * (dy - dx);
        w.straight_x = w.sx, w.straight_y = 0;
        w.minor_reach = dy == 0 ? 0 : dx;
    } else {
        w.n = dy + 1;
        w.e = 2 * dx - dy - 1;
        w.straight = 2 * dx;
        w.diagonal = 2 * (dx - dy);
        w.straight_x = 0, w.straight_y = w.sy;
        w.minor_reach = dx == 0 ? 0 : dy;
    }
    return w;
}

// Calls plot(x, y) for each of the walk's points in order; returns nothing.
template <class Plot> void line_walk(int x1, int y1, int x2, int y2, Plot plot) {
    Walk w = walk_of(x1, y1, x2, y2);
    int x = x1, y = y1, e = w.e;
    for (int k = 0; k < w.n; ++k) {
        plot(x, y);
        if (e >= 0) {
            e += w.diagonal;
            x += w.sx, y += w.sy;
        } else {
            e += w.straight;
            x += w.straight_x, y += w.straight_y;
        }
    }
}

// Whether every point of the walk lies in the box: its major axis moves n - 1 steps toward the
// end, its minor axis at most one a step (none when the ends share that coordinate), so the box
// holding the start and the farthest corner it could reach holds them all.
bool walk_inside(const Walk& w, int x1, int y1, const Bounds& box) {
    int reach_x = w.straight_x != 0 ? w.n - 1 : w.minor_reach;
    int reach_y = w.straight_y != 0 ? w.n - 1 : w.minor_reach;
    return box.contains(x1, y1) && box.contains(x1 + w.sx * reach_x, y1 + w.sy * reach_y);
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
    Walk w = walk_of(x1, y1, x2, y2);
    if (walk_inside(w, x1, y1, box)) { // no point needs the test: the walk as address steps
        uint8_t* p = pixels + LAYER_WIDTH * y1 + x1;
        ptrdiff_t diagonal = w.sx + LAYER_WIDTH * w.sy;
        ptrdiff_t straight = w.straight_x + LAYER_WIDTH * w.straight_y;
        int e = w.e;
        for (int k = 0; k < w.n; ++k) {
            *p = c;
            bool diagonal_step = e >= 0;
            e += diagonal_step ? w.diagonal : w.straight;
            p += diagonal_step ? diagonal : straight;
        }
        return;
    }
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
