// Joystick fields of the library state, in their documented order; each holds stick A's value,
// then stick B's.
#pragma once

#include <cstdint>

namespace korvex {

struct JoystickState {
    uint8_t joystick_present[2] = {}; // 1 once a poll saw the stick's axes settle; never cleared
    uint16_t joystick_x[2] = {};      // axis counts of the latest poll
    uint16_t joystick_y[2] = {};
    uint8_t joystick_button1[2] = {}; // 1 when the button was down at the latest poll
    uint8_t joystick_button2[2] = {};
    // The game-port bits of x, y, button 1 and button 2.
    uint8_t joystick_mask[2][4] = {{0x01, 0x02, 0x10, 0x20}, {0x04, 0x08, 0x40, 0x80}};
};

} // namespace korvex
