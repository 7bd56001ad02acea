// Whole-layer copies that look at the source's colours: colour 0 left out, or a two-colour mask.
// They reach two expanded-memory layers through the split window as layer_copy does, and touch
// only the 64,000 bytes of the layers. A layer onto itself changes nothing.
#include "korvex/korvex.h"
#include "lib/core/layer_pair.h"
#include "lib/draw/row_ops.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" {

KORVEX_API void layer_copy_transparent(int16_t source, int16_t destination) {
    if (source == destination) return;
    for_layer_pair(source, destination, [](const uint8_t* from, uint8_t* to, uint32_t n) {
        copy_nonzero_long(to, from, n);
    });
}

KORVEX_API void layer_copy_mask(int16_t source, int16_t destination, uint16_t colours) {
    if (source == destination) return;
    uint8_t on = static_cast<uint8_t>(colours), off = static_cast<uint8_t>(colours >> 8);
    for_layer_pair(source, destination, [=](const uint8_t* from, uint8_t* to, uint32_t n) {
        mask_nonzero_long(to, from, n, on, off);
    });
}

} // extern "C"
