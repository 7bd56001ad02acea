// Mouse fields of the library state, in their documented order. The event callback writes the
// last three; the default pointer is the public constant MOUSE_POINTER_DEFAULT
// (lib/input/mouse.cpp).
#pragma once

#include <cstdint>

namespace korvex {

struct MouseState {
    uint8_t mouse_found = 0;   // lib_init found a driver and registered mouse_event
    uint8_t mouse_visible = 0; // the library has the pointer shown
    int16_t raw_mouse_x = 0;   // the service's units, 0 to 639
    int16_t raw_mouse_y = 0;   // 0 to 199
    uint8_t mouse_buttons = 0; // bit 0 left, bit 1 right
};

} // namespace korvex
