// Scrolling. layer_scroll moves the layer's 64,000 bytes as one run, so a sideways shift carries
// pixels over row ends; region_scroll moves a rectangle's contents by one pixel and leaves its
// last line doubled. Both are block moves in the direction that never reads a byte already
// overwritten; bytes that nothing moves into keep their values. No clip box. The offset is taken
// exactly (a 16-bit offset would wrap for more than 102 rows); a rectangle is cut to the layer.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" {

KORVEX_API void layer_scroll(int16_t layer, int16_t dx, int16_t dy) {
    uint8_t* pixels = layer_map(layer);
    int32_t offset = dy * LAYER_WIDTH + dx;
    int32_t total = LAYER_WIDTH * LAYER_HEIGHT;
    if (offset <= -total || offset >= total || offset == 0) return;
    if (offset < 0)
        std::memmove(pixels, pixels - offset, static_cast<size_t>(total + offset));
    else
        std::memmove(pixels + offset, pixels, static_cast<size_t>(total - offset));
}

KORVEX_API void region_scroll(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              int16_t direction) {
    uint8_t* pixels = layer_map(layer);
    if (x2 < x1 || y2 < y1) return;
    int left = std::max<int>(x1, 0), right = std::min<int>(x2, LAYER_WIDTH - 1);
    int top = std::max<int>(y1, 0), bottom = std::min<int>(y2, LAYER_HEIGHT - 1);
    if (left > right || top > bottom) return;
    size_t w = static_cast<size_t>(right - left + 1);
    auto row = [&](int y) { return pixels + LAYER_WIDTH * y + left; };
    switch (direction) {
    case SCROLL_LEFT:
        for (int y = top; y <= bottom; ++y) std::memmove(row(y), row(y) + 1, w - 1);
        break;
    case SCROLL_RIGHT:
        for (int y = top; y <= bottom; ++y) std::memmove(row(y) + 1, row(y), w - 1);
        break;
    case SCROLL_DOWN:
        for (int y = bottom - 1; y >= top; --y) std::memcpy(row(y + 1), row(y), w);
        break;
    default: // SCROLL_UP and any unknown direction
        for (int y = top + 1; y <= bottom; ++y) std::memcpy(row(y - 1), row(y), w);
        break;
    }
}

} // extern "C"
