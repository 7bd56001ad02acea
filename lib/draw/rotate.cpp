// Rotated sprites by inverse mapping: every pixel of the block's own rectangle at (x, y) looks
// up the block pixel that lands on it, in fixed point with 8 fraction bits, turning about the
// block's pixel (w / 2, h / 2). Sines and cosines come from COS_TABLE. Only the rows and columns
// inside the clip box are visited; the arithmetic is 64-bit, the same as 32-bit wherever that
// does not overflow (blocks of thousands of rows at tiny scales would).
#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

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
    int transparent = state.draw.solid_mode == 0;
    Bounds box = clip_bounds();
    Span rows = span_within(y, h, box.y1, box.y2);
    Span cols = span_within(x, w, box.x1, box.x2);
    if (cols.empty()) return;
    uint64_t u_limit = 256ull * static_cast<uint64_t>(w),
             v_limit = 256ull * static_cast<uint64_t>(h);
    for (int64_t j = rows.first; j <= rows.last; ++j) {
        int64_t U = U0 - j * S + cols.first * C, V = V0 + j * C + cols.first * S;
        uint8_t* line = pixels + LAYER_WIDTH * (y + j) + x;
        for (int64_t i = cols.first; i <= cols.last; ++i, U += C, V += S) {
            if (static_cast<uint64_t>(U) >= u_limit || static_cast<uint64_t>(V) >= v_limit)
                continue;
            uint8_t p = b.pixels[(V >> 8) * w + (U >> 8)];
            // Arithmetic rather than a branch: colour 0 comes and goes without a pattern.
            uint8_t keep = static_cast<uint8_t>(-static_cast<int>((p == 0) & transparent));
            line[i] = static_cast<uint8_t>((p & ~keep) | (line[i] & keep));
        }
    }
}
