// Rotated sprites by inverse mapping: every pixel of the block's own rectangle at (x, y) looks
// up the block pixel that lands on it, in fixed point with 8 fraction bits, turning about the
// block's pixel (w / 2, h / 2). Sines and cosines come from COS_TABLE.
//
// Along a row the block position moves linearly, so the columns whose position falls inside the
// block are an interval that is computed exactly from the row's start and step; only those are
// visited. The arithmetic is 64-bit, the same as 32-bit wherever that does not overflow.
#include <algorithm>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t ceil_div(int64_t a, int64_t b) {
    return -floor_div(-a, b);
}

// Narrows [first, last] to the i for which low <= start + i * step <= high.
void keep_between(Span& s, int64_t start, int64_t step, int64_t low, int64_t high) {
    if (step == 0) {
        if (start < low || start > high) s.last = s.first - 1;
        return;
    }
    if (step > 0) {
        s.first = std::max(s.first, ceil_div(low - start, step));
        s.last = std::min(s.last, floor_div(high - start, step));
    } else {
        s.first = std::max(s.first, ceil_div(high - start, step));
        s.last = std::min(s.last, floor_div(low - start, step));
    }
}

} // namespace

extern "C" KORVEX_API void sprite_put_rotated(int16_t layer, int16_t x, int16_t y,
                                              const void* block, int16_t angle, uint16_t scale) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    if (scale == 0 || b.width == 0 || b.height == 0) return;
    int w = b.width, h = b.height, hw = w >> 1, hh = h >> 1;
    int64_t C = COS_TABLE[angle & 0xFF] * 100 / scale;
    int64_t S = COS_TABLE[(angle + 64) & 0xFF] * 100 / scale;
    int64_t U0 = 256LL * hw - hw * C + hh * S;
    int64_t V0 = 256LL * hh - hh * C - hw * S;
    bool solid = state.draw.solid_mode != 0;
    Bounds box = clip_bounds();
    Span rows = span_within(y, h, box.y1, box.y2);
    Span cols = span_within(x, w, box.x1, box.x2);
    if (cols.empty()) return;
    for (int64_t j = rows.first; j <= rows.last; ++j) {
        int64_t U = U0 - j * S, V = V0 + j * C;
        Span run = cols;
        keep_between(run, U, C, 0, 256LL * w - 1);
        keep_between(run, V, S, 0, 256LL * h - 1);
        if (run.empty()) continue;
        uint8_t* line = pixels + LAYER_WIDTH * (y + j) + x;
        U += run.first * C;
        V += run.first * S;
        for (int64_t i = run.first; i <= run.last; ++i, U += C, V += S) {
            uint8_t p = b.pixels[(V >> 8) * w + (U >> 8)];
            if (p != 0 || solid) line[i] = p;
        }
    }
}
