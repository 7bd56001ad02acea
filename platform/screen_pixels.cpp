/*
 * Turns a screen of one-byte palette indices into 32-bit ARGB pixels, through a table built from
 * the palette beforehand.
 */
#include "platform/screen_pixels.h"

namespace korvex::platform {

void palette_to_argb(const uint8_t dac[768], uint32_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        uint32_t r = dac_level_8bit(dac[3 * i]);
        uint32_t g = dac_level_8bit(dac[3 * i + 1]);
        uint32_t b = dac_level_8bit(dac[3 * i + 2]);
        // Alpha is always opaque: levels 0x12, 0x34, 0x56 give 0xFF123456.
        out[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void screen_to_argb(const uint8_t* screen, const uint32_t palette[256], void* pixels,
                    size_t pitch_bytes) {
    auto* row = static_cast<uint8_t*>(pixels);
    // The pitch is in bytes, so row steps as a byte pointer.
    for (int y = 0; y < SCREEN_HEIGHT; ++y, row += pitch_bytes, screen += SCREEN_WIDTH) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        for (int x = 0; x < SCREEN_WIDTH; ++x) out[x] = palette[screen[x]];
    }
}

} // namespace korvex::platform
