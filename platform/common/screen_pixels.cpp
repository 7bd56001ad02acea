#include "platform/common/screen_pixels.h"

namespace korvex::platform {

void palette_to_argb(const uint8_t dac[768], uint32_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        uint32_t r = dac_level_8bit(dac[3 * i]);
        uint32_t g = dac_level_8bit(dac[3 * i + 1]);
        uint32_t b = dac_level_8bit(dac[3 * i + 2]);
        out[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void screen_to_argb(const uint8_t* screen, const uint32_t palette[256], void* pixels,
                    size_t pitch_bytes) {
    auto* row = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y, row += pitch_bytes, screen += SCREEN_WIDTH) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        // A store through out may change screen bytes as far as the compiler knows; taking
        // eight lookups before their stores lets the loads overlap.
        for (int x = 0; x < SCREEN_WIDTH; x += 8) {
            const uint8_t* in = screen + x;
            uint32_t p0 = palette[in[0]], p1 = palette[in[1]], p2 = palette[in[2]],
                     p3 = palette[in[3]], p4 = palette[in[4]], p5 = palette[in[5]],
                     p6 = palette[in[6]], p7 = palette[in[7]];
            out[x + 0] = p0, out[x + 1] = p1, out[x + 2] = p2, out[x + 3] = p3;
            out[x + 4] = p4, out[x + 5] = p5, out[x + 6] = p6, out[x + 7] = p7;
        }
    }
}

} // namespace korvex::platform
