// Rectangle outlines and filled rectangles. No clip box: they are the fast unclipped shapes.
// Corners may come in either order, and only the part of the rectangle that lies on the layer
// is written, so no argument reaches outside the layer.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

Bounds ordered(int x1, int y1, int x2, int y2) {
    return Bounds{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Bounds on_layer(const Bounds& r) {
    return Bounds{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, LAYER_WIDTH - 1),
                  std::min(r.y2, LAYER_HEIGHT - 1)};
}

void row_fill(uint8_t* pixels, int y, int x1, int x2, uint8_t c) {
    fill_bytes(pixels + LAYER_WIDTH * y + x1, c, static_cast<size_t>(x2 - x1 + 1));
}

} // namespace

extern "C" {

KORVEX_API void box_draw(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Bounds r = ordered(x1, y1, x2, y2);
    Bounds v = on_layer(r);
    if (v.empty()) return;
    uint8_t c = static_cast<uint8_t>(colour);
    if (r.y1 == v.y1) row_fill(pixels, r.y1, v.x1, v.x2, c);
    if (r.y2 == v.y2 && r.y2 > r.y1) row_fill(pixels, r.y2, v.x1, v.x2, c);
    for (int y = std::max(v.y1, r.y1 + 1); y <= std::min(v.y2, r.y2 - 1); ++y) {
        if (r.x1 == v.x1) pixels[LAYER_WIDTH * y + r.x1] = c;
        if (r.x2 == v.x2) pixels[LAYER_WIDTH * y + r.x2] = c;
    }
}

KORVEX_API void box_fill(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Bounds v = on_layer(ordered(x1, y1, x2, y2));
    if (v.empty()) return;
    uint8_t c = static_cast<uint8_t>(colour);
    if (v.x1 == 0 && v.x2 == LAYER_WIDTH - 1) {
        std::memset(pixels + LAYER_WIDTH * v.y1, c,
                    static_cast<size_t>(LAYER_WIDTH * (v.y2 - v.y1 + 1)));
        return;
    }
    for (int y = v.y1; y <= v.y2; ++y) row_fill(pixels, y, v.x1, v.x2, c);
}

} // extern "C"
