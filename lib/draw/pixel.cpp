// Single pixels. pixel_set maps the layer only for a point that passes the clip test, so a
// rejected point leaves the expanded-memory window as it was.
#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" {

KORVEX_API void pixel_set(int16_t layer, int16_t x, int16_t y, int16_t colour) {
    if (!clip_bounds().contains(x, y)) return;
    layer_map(layer)[LAYER_WIDTH * y + x] = static_cast<uint8_t>(colour);
}

KORVEX_API int16_t pixel_get(int16_t layer, int16_t x, int16_t y) {
    const uint8_t* pixels = layer_map(layer);
    if (!LAYER_BOUNDS.contains(x, y)) return 0;
    return pixels[LAYER_WIDTH * y + x];
}

} // extern "C"
