// Solid mode and the plain sprite puts. sprite_put visits the block row by row and writes the
// pixels that pass the clip test, leaving colour 0 out unless solid mode is on. The test is a
// rectangle, so the rows and columns that pass are computed once and only they are visited:
// the same pixels as testing each one. Heights count in 8 bits; sprite_put_fast, which ignores
// the clip box but never leaves the layer, takes all 16 bits.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/base_layer_map.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

void put_rows(uint8_t* pixels, int x, int y, const Block& b, int h, const Bounds& box, bool solid) {
    Span rows = span_within(y, h, box.y1, box.y2);
    Span cols = span_within(x, b.width, box.x1, box.x2);
    if (rows.empty() || cols.empty()) return;
    size_t n = static_cast<size_t>(cols.last - cols.first + 1);
    int count = static_cast<int>(rows.last - rows.first + 1);
    const uint8_t* from = b.pixels + rows.first * b.width + cols.first;
    uint8_t* to = pixels + LAYER_WIDTH * (y + rows.first) + x + cols.first;
    if (solid)
        for (; count > 0; --count, from += b.width, to += LAYER_WIDTH) copy_bytes(to, from, n);
    else
        copy_nonzero_rows(to, LAYER_WIDTH, from, static_cast<size_t>(b.width), n, count);
}

// The rows a sprite put draws, cut to the clip box. Out of line, and so is the call to layer_map
// below: with four arguments each is a jump, and the path of a sprite wholly inside the box on a
// base-memory layer, the usual case for a small one, makes no call at all.
__attribute__((noinline)) void put_clipped(uint8_t* pixels, int x, int y, const void* block) {
    Block b = block_read(block);
    put_rows(pixels, x, y, b, b.height & 0xFF, clip_bounds(), state.draw.solid_mode != 0);
}

inline void put_on(uint8_t* pixels, int x, int y, const void* block) {
    Block b = block_read(block);
    int h = b.height & 0xFF;
    Bounds box = clip_bounds();
    if (state.draw.solid_mode == 0 && x >= box.x1 && y >= box.y1 && x + b.width - 1 <= box.x2 &&
        y + h - 1 <= box.y2) {
        auto w = static_cast<size_t>(b.width);
        copy_nonzero_rows(pixels + LAYER_WIDTH * y + x, LAYER_WIDTH, b.pixels, w, w, h);
        return;
    }
    put_clipped(pixels, x, y, block);
}

__attribute__((noinline)) void put_mapped(int16_t layer, int x, int y, const void* block) {
    put_on(layer_map(layer), x, y, block);
}

} // namespace

extern "C" {

KORVEX_API void solid_mode_on(void) {
    state.draw.solid_mode = 1;
}
KORVEX_API void solid_mode_off(void) {
    state.draw.solid_mode = 0;
}

KORVEX_API void sprite_put(int16_t layer, int16_t x, int16_t y, const void* block) {
    if (uint8_t* pixels = base_layer_pixels(layer)) return put_on(pixels, x, y, block);
    put_mapped(layer, x, y, block);
}

KORVEX_API void sprite_put_fast(int16_t layer, int16_t x, int16_t y, const void* block) {
    uint8_t* pixels = layer_map(layer);
    put_rows(pixels, x, y, block_read(block), block_read(block).height, LAYER_BOUNDS, true);
}

} // extern "C"
