// Keyboard fields of the library state, in their documented order.
#pragma once

#include <cstdint>

namespace korvex {

struct KeyboardState {
    uint8_t keyboard_installed = 0;
    uint16_t saved_keyboard_vector[2] = {}; // segment, then offset
    uint8_t saved_shift_state = 0;
    uint8_t key_state[128] = {};
};

} // namespace korvex
