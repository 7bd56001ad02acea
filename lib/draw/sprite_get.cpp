// Cutting sprite blocks out of a layer. The rectangle is read without the clip box; pixels of it
// that lie off the layer read as 0, and a rectangle that is reversed or larger than a layer
// writes nothing, so the block never grows past sprite_size of a rectangle on the layer.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" {

KORVEX_API uint16_t sprite_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return static_cast<uint16_t>((x2 - x1 + 1) * (y2 - y1 + 1) + 4);
}

KORVEX_API void sprite_get(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           void* block) {
    const uint8_t* pixels = layer_map(layer);
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (!block || w < 1 || h < 1 || w > LAYER_WIDTH || h > LAYER_HEIGHT) return;
    block_header_write(block, w, h);
    uint8_t* out = static_cast<uint8_t*>(block) + 4;
    Span cols = span_within(x1, w, 0, LAYER_WIDTH - 1);
    if (y1 >= 0 && y1 + h <= LAYER_HEIGHT && cols.first == 0 && cols.last == w - 1) {
        // All on the layer: rows only.
        copy_rows(out, static_cast<size_t>(w), pixels + LAYER_WIDTH * y1 + x1, LAYER_WIDTH,
                  static_cast<size_t>(w), h);
        return;
    }
    for (int r = 0; r < h; ++r, out += w) {
        int y = y1 + r;
        if (y < 0 || y >= LAYER_HEIGHT || cols.empty()) {
            fill_bytes(out, 0, static_cast<size_t>(w));
            continue;
        }
        fill_bytes(out, 0, static_cast<size_t>(cols.first));
        copy_bytes(out + cols.first, pixels + LAYER_WIDTH * y + x1 + cols.first,
                   static_cast<size_t>(cols.last - cols.first + 1));
        fill_bytes(out + cols.last + 1, 0, static_cast<size_t>(w - 1 - cols.last));
    }
}

} // extern "C"
