// Sprites stretched to any size, in fixed point with 7 fraction bits: destination column i shows
// block column i * xstep / 128 (xstep = 128 * width / new width, truncated), rows alike, so a
// reduction may leave out the last rows and columns. Only the rows and columns inside the clip
// box are visited; their source follows from the product, as the step-by-step sum would give.
// 32-bit arithmetic, which keeps the 16-bit values and which wide blocks need. A source row is
// stretched once and drawn on each layer row that shows it.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/base_layer_map.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

// Columns u >> 7, u + step >> 7, ... of a block row, gathered into a word with the first in the
// lowest byte (the order of the bytes in memory).
template <class W, int N> inline W gathered(const uint8_t* from, uint32_t u, uint32_t step) {
    W w = 0;
    for (int k = 0; k < N; ++k, u += step) w |= static_cast<W>(from[u >> 7]) << (8 * k);
    return w;
}

// One word of a stretched row onto the layer (colour 0 left out unless solid) and into the
// kept row. The word is merged in registers: storing the bytes one by one and reading them back
// in wide loads would stall on the stores. The layer is read before the kept row is written:
// the processor may take a load for one of an earlier store whose address matches in its low
// 12 bits, and wait for it.
template <class W, class V> inline void put_word(uint8_t* to, uint8_t* row, W w, bool solid) {
    W out = w;
    if (!solid) {
        V vs, vd;
        std::memcpy(&vs, &w, sizeof(W));
        std::memcpy(&vd, to, sizeof(W));
        vs = (vd & (V)(vs == 0)) | vs;
        std::memcpy(&out, &vs, sizeof(W));
    }
    std::memcpy(row, &w, sizeof(W));
    std::memcpy(to, &out, sizeof(W));
}

template <class W, class V> inline void copy_nonzero_word(uint8_t* to, W w) {
    V vs, vd;
    std::memcpy(&vs, &w, sizeof(W));
    std::memcpy(&vd, to, sizeof(W));
    vs = (vd & (V)(vs == 0)) | vs;
    std::memcpy(to, &vs, sizeof(W));
}

// The n shown columns of a block row, the first at u, stretched onto the layer and into row.
void stretch_row(uint8_t* to, uint8_t* row, const uint8_t* from, uint32_t u, uint32_t xstep,
                 size_t n, bool solid) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8, u += 8 * xstep)
        put_word<uint64_t, Bytes8>(to + i, row + i, gathered<uint64_t, 8>(from, u, xstep), solid);
    if (i + 4 <= n) {
        put_word<uint32_t, Bytes4>(to + i, row + i, gathered<uint32_t, 4>(from, u, xstep), solid);
        i += 4, u += 4 * xstep;
    }
    for (; i < n; ++i, u += xstep) {
        uint8_t p = from[u >> 7];
        row[i] = p;
        to[i] = p != 0 || solid ? p : to[i];
    }
}

// The same, transparent, onto the layer only.
inline void stretch_row_onto(uint8_t* to, const uint8_t* from, uint32_t xstep, size_t n) {
    uint32_t u = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8, u += 8 * xstep)
        copy_nonzero_word<uint64_t, Bytes8>(to + i, gathered<uint64_t, 8>(from, u, xstep));
    if (i + 4 <= n) {
        copy_nonzero_word<uint32_t, Bytes4>(to + i, gathered<uint32_t, 4>(from, u, xstep));
        i += 4, u += 4 * xstep;
    }
    for (; i < n; ++i, u += xstep)
        if (uint8_t p = from[u >> 7]) to[i] = p;
}

} // namespace

namespace {

// The general case: the rows and columns inside the clip box, a stretched row kept for the
// layer rows that show it again. Out of line, so that the path above stays short.
__attribute__((noinline)) void scaled_clipped(uint8_t* pixels, int x, int y, const Block& b,
                                              int new_width, int new_height, uint32_t xstep,
                                              uint32_t ystep) {
    bool solid = state.draw.solid_mode != 0;
    Bounds box = clip_bounds();
    Span rows = span_within(y, new_height, box.y1, box.y2);
    Span cols = span_within(x, new_width, box.x1, box.x2);
    if (cols.empty()) return;
    size_t n = static_cast<size_t>(cols.last - cols.first + 1);
    uint8_t row[LAYER_WIDTH];
    int64_t shown = -1;
    uint32_t u0 = static_cast<uint32_t>(cols.first) * xstep;
    for (int64_t j = rows.first; j <= rows.last; ++j) {
        int64_t source_row = (j * ystep) >> 7;
        uint8_t* to = pixels + LAYER_WIDTH * (y + j) + x + cols.first;
        if (xstep == 128) { // the width kept: the block's own row, as sprite_put draws it
            const uint8_t* from = b.pixels + source_row * b.width + cols.first;
            solid ? copy_bytes(to, from, n) : copy_nonzero(to, from, n);
            continue;
        }
        if (source_row != shown) {
            // Stretched straight onto the layer, and kept for the rows that show it again.
            const uint8_t* from = b.pixels + source_row * b.width;
            stretch_row(to, row, from, u0, xstep, n, solid);
            shown = source_row;
            continue;
        }
        if (solid)
            copy_bytes(to, row, n);
        else
            copy_nonzero(to, row, n);
    }
}

} // namespace

extern "C" KORVEX_API void sprite_put_scaled(int16_t layer, int16_t x, int16_t y, const void* block,
                                             uint16_t new_width, uint16_t new_height) {
    uint8_t* pixels = base_layer_pixels(layer);
    if (!pixels) pixels = layer_map(layer);
    Block b = block_read(block);
    if (new_width == 0 || new_height == 0 || b.width == 0 || b.height == 0) return;
    uint32_t xstep = 128u * static_cast<uint32_t>(b.width) / new_width;
    uint32_t ystep = 128u * static_cast<uint32_t>(b.height) / new_height;
    Bounds box = clip_bounds();
    // Wholly inside the box, transparent, each block row shown at most once (a reduction in
    // height) and the width changed: every row stretched straight onto the layer, nothing kept.
    if (state.draw.solid_mode == 0 && ystep >= 128 && xstep != 128 && x >= box.x1 && y >= box.y1 &&
        x + new_width - 1 <= box.x2 && y + new_height - 1 <= box.y2) {
        uint8_t* to = pixels + LAYER_WIDTH * y + x;
        auto each_row = [&](auto row) {
            uint32_t v = 0; // new_height <= 200 rows here: j * ystep fits
            for (int j = 0; j < new_height; ++j, v += ystep, to += LAYER_WIDTH)
                row(to, b.pixels + (v >> 7) * static_cast<uint32_t>(b.width));
        };
        // The usual small sizes as one word a row.
        if (new_width == 4)
            each_row([=](uint8_t* t, const uint8_t* f) {
                copy_nonzero_word<uint32_t, Bytes4>(t, gathered<uint32_t, 4>(f, 0, xstep));
            });
        else if (new_width == 8)
            each_row([=](uint8_t* t, const uint8_t* f) {
                copy_nonzero_word<uint64_t, Bytes8>(t, gathered<uint64_t, 8>(f, 0, xstep));
            });
        else
            each_row(
                [=](uint8_t* t, const uint8_t* f) { stretch_row_onto(t, f, xstep, new_width); });
        return;
    }
    scaled_clipped(pixels, x, y, b, new_width, new_height, xstep, ystep);
}
