// The picture a window shows: the 8-bit screen seen through the colour registers, as 32-bit
// pixels with alpha in the high byte, then red, green and blue (SDL's ARGB8888).
//
// The registers hold 6 bits a channel and a window wants 8. A channel value v becomes the
// nearest 8-bit level to v/63 of full scale, (v * 255 + 31) / 63, as the adapter's DAC puts out
// v/63 of its full voltage: 0 stays 0, 63 is 255, 32 is 130. (Copying the top bits down,
// (v << 2) | (v >> 4), differs from it by one on a few values.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/devices/screen_size.h"

namespace korvex::platform {

constexpr uint8_t dac_level_8bit(uint8_t v) {
    return static_cast<uint8_t>((static_cast<unsigned>(v & 0x3F) * 255 + 31) / 63);
}

// 256 ARGB pixels from 768 register values.
void palette_to_argb(const uint8_t dac[768], uint32_t out[256]);

// The 320x200 screen into 32-bit rows `pitch_bytes` apart (at least 1,280).
void screen_to_argb(const uint8_t* screen, const uint32_t palette[256], void* pixels,
                    size_t pitch_bytes);

// Whether screen_to_argb takes the processor's widest steps (the default) or the portable
// lookups: lets the tests compare both forms.
void screen_pixels_portable(bool portable);

} // namespace korvex::platform
