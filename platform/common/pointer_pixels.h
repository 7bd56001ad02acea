// The mouse service's pointer over a shown frame, as the driver drew it in the 256-colour mode:
// on the frame's palette indices, then through the colour registers. The screen itself (and
// layer 0's memory) is never touched: the pointer exists only in what the window shows.
//
// Each of the 16 x 16 pixels from (left, top) with screen index c shows index (c AND a) XOR p,
// where a is FFh for a 1 bit of the screen mask (keep) and 00h for a 0 (colour 0), and p is 0Fh
// for a 1 bit of the pointer mask and 00h for a 0. XOR 0Fh flips the low four bits of the
// index: over colour 0 it gives colour 15, which is white in the palette a mode set loads, so the
// standard arrow is white with a colour-0 (black) edge until a program changes entries 0 and 15;
// over other colours it gives index c ^ 0Fh, the "inverted" pixel of a palette-based display.
// Bit 15 of a row's word is the leftmost column; pixels off the screen are not drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/devices/mouse.h"

namespace korvex::platform {

constexpr uint8_t POINTER_XOR_INDEX = 0x0F;

// The index the pointer shows at one pixel.
constexpr uint8_t pointer_index(uint8_t screen, bool keep, bool invert) {
    return static_cast<uint8_t>((keep ? screen : 0) ^ (invert ? POINTER_XOR_INDEX : 0));
}

// Redraws the pointer's pixels of a frame already converted by screen_to_argb (same screen,
// palette, pixels and pitch); does nothing when the pointer is not visible.
void pointer_to_argb(const uint8_t* screen, const uint32_t palette[256],
                     const Mouse::PointerImage& pointer, void* pixels, size_t pitch_bytes);

} // namespace korvex::platform
