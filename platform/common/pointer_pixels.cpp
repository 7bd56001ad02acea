/*
 * Draws the pointer over a converted frame, clipping its 16 x 16 square pixel by pixel: with top
 * at -3, only rows 3 to 15 show.
 */
#include "platform/common/pointer_pixels.h"

#include "platform/common/screen_pixels.h"

namespace korvex::platform {

void pointer_to_argb(const uint8_t* screen, const uint32_t palette[256],
                     const Mouse::PointerImage& pointer, void* pixels, size_t pitch_bytes) {
    if (!pointer.visible) return;
    for (int row = 0; row < 16; ++row) {
        int y = pointer.top + row;
        if (y < 0 || y >= SCREEN_HEIGHT) continue;
        // The pitch is in bytes, so it is added before the cast.
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + pitch_bytes * y);
        const uint8_t* in = screen + SCREEN_WIDTH * y;
        for (int col = 0; col < 16; ++col) {
            int x = pointer.left + col;
            if (x < 0 || x >= SCREEN_WIDTH) continue;
            uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
            // Works from the screen's index, not the pixel already there, so drawing twice changes
            // nothing.
            out[x] = palette[pointer_index(in[x], pointer.screen_mask[row] & bit,
                                           pointer.pointer_mask[row] & bit)];
        }
    }
}

} // namespace korvex::platform
