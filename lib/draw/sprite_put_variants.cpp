// The sprite put variants: mirrored, one-colour silhouette, bitwise combined with the layer, and
// through a dot pattern. Each visits the block like sprite_put, over the rows and columns that
// pass the clip test (computed once), and differs only in which pixel it takes and what it
// writes. The mirrored put counts rows in 16 bits, the others in 8.
#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

// Calls put(destination, r, c) for every block row r < h and column c whose place (x + c, y + r)
// passes the clip test, row by row, left to right.
template <class Put> void visit(uint8_t* pixels, int x, int y, int w, int h, Put put) {
    Bounds box = clip_bounds();
    Span rows = span_within(y, h, box.y1, box.y2);
    Span cols = span_within(x, w, box.x1, box.x2);
    if (cols.empty()) return;
    for (int64_t r = rows.first; r <= rows.last; ++r) {
        uint8_t* line = pixels + LAYER_WIDTH * (y + r) + x;
        for (int64_t c = cols.first; c <= cols.last; ++c) put(line + c, r, c);
    }
}

} // namespace

extern "C" {

KORVEX_API void sprite_put_flipped(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t mode) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    bool solid = state.draw.solid_mode != 0;
    bool mirror_x = (mode & FLIP_HORIZONTAL) != 0, mirror_y = (mode & FLIP_VERTICAL) != 0;
    visit(pixels, x, y, b.width, b.height, [&](uint8_t* to, int64_t r, int64_t c) {
        int64_t sr = mirror_y ? b.height - 1 - r : r;
        int64_t sc = mirror_x ? b.width - 1 - c : c;
        uint8_t p = b.pixels[sr * b.width + sc];
        if (p != 0 || solid) *to = p;
    });
}

KORVEX_API void sprite_put_silhouette(int16_t layer, int16_t x, int16_t y, const void* block,
                                      int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    uint8_t c8 = static_cast<uint8_t>(colour);
    visit(pixels, x, y, b.width, b.height & 0xFF, [&](uint8_t* to, int64_t r, int64_t c) {
        if (b.pixels[r * b.width + c] != 0) *to = c8;
    });
}

KORVEX_API void sprite_put_bitwise(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t mode) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    bool solid = state.draw.solid_mode != 0;
    uint8_t op = static_cast<uint8_t>(mode);
    visit(pixels, x, y, b.width, b.height & 0xFF, [&](uint8_t* to, int64_t r, int64_t c) {
        uint8_t p = b.pixels[r * b.width + c];
        if (p == 0 && !solid) return;
        if (op == PUT_AND)
            *to &= p;
        else if (op == PUT_OR)
            *to |= p;
        else
            *to ^= p;
    });
}

// Even block rows (counted from the block's top, clipped rows included) use the pattern, odd
// rows its complement; bit (c mod 8) selects column c.
KORVEX_API void sprite_put_pattern(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t pattern) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    bool solid = state.draw.solid_mode != 0;
    uint8_t even = static_cast<uint8_t>(pattern), odd = static_cast<uint8_t>(~even);
    visit(pixels, x, y, b.width, b.height & 0xFF, [&](uint8_t* to, int64_t r, int64_t c) {
        uint8_t bits = (r & 1) ? odd : even;
        if (((bits >> (c & 7)) & 1) == 0) return;
        uint8_t p = b.pixels[r * b.width + c];
        if (p != 0 || solid) *to = p;
    });
}

} // extern "C"
