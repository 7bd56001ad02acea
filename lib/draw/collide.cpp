// Collision tests; neither draws. sprite_collide compares two blocks' rectangles, and with a
// non-zero collision mode their overlapping pixels; sprite_collide_layer looks under a block's
// non-zero pixels for a non-zero layer pixel, inside the clip box, exactly where sprite_put
// would draw. Positions are compared exactly, without 16-bit wrap; an empty block touches
// nothing.
#include <algorithm>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" {

KORVEX_API void collision_mode_set(int16_t mode) {
    state.draw.collision_mode = static_cast<uint8_t>(mode);
}

KORVEX_API int16_t sprite_collide(int16_t x1, int16_t y1, const void* block1, int16_t x2,
                                  int16_t y2, const void* block2) {
    Block a = block_read(block1), b = block_read(block2);
    if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return 0;
    if (x1 + a.width <= x2 || x2 + b.width <= x1 || y1 + a.height <= y2 || y2 + b.height <= y1)
        return 0;
    if (state.draw.collision_mode == 0) return -1;
    int cols = std::min(x1 + a.width, x2 + b.width) - std::max(x1, x2);
    int rows = std::min(y1 + a.height, y2 + b.height) - std::max(y1, y2);
    const uint8_t* pa =
        a.pixels + static_cast<int64_t>(std::max(0, y2 - y1)) * a.width + std::max(0, x2 - x1);
    const uint8_t* pb =
        b.pixels + static_cast<int64_t>(std::max(0, y1 - y2)) * b.width + std::max(0, x1 - x2);
    for (int r = 0; r < rows; ++r, pa += a.width, pb += b.width)
        for (int c = 0; c < cols; ++c)
            if (pa[c] != 0 && pb[c] != 0) return -1;
    return 0;
}

KORVEX_API int16_t sprite_collide_layer(int16_t layer, int16_t x, int16_t y, const void* block) {
    const uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    Bounds box = clip_bounds();
    Span rows = span_within(y, b.height & 0xFF, box.y1, box.y2);
    Span cols = span_within(x, b.width, box.x1, box.x2);
    if (cols.empty()) return 0;
    for (int64_t r = rows.first; r <= rows.last; ++r) {
        const uint8_t* from = b.pixels + r * b.width;
        const uint8_t* under = pixels + LAYER_WIDTH * (y + r) + x;
        for (int64_t c = cols.first; c <= cols.last; ++c)
            if (from[c] != 0 && under[c] != 0) return under[c];
    }
    return 0;
}

} // extern "C"
