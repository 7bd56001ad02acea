// Game pads as the game port's two sticks, for every backend that reads pads:
//
//   one pad             left stick = stick A's axes, right stick = stick B's; buttons A and B =
//                       stick A's buttons 1 and 2, X and Y = stick B's (a four-button pad)
//   a second one        becomes stick B: its left stick and its A and B buttons
//   positions           -32768..32767 linearly onto the port's scale (GamePort::reads_for_position)
//
// A backend hands each change of either stick, stamped with the moment it was seen, to the
// program's thread as a StickChange, which goes into GamePort::queue_stick.
#pragma once

#include <cstdint>

#include "platform/devices/game_port.h"

namespace korvex::platform {

struct StickChange {
    uint64_t due_ns;
    int stick; // 0 = A, 1 = B
    JoystickInput input;
};

// What the device in one of the two places reports: `axes` is -32768..32767 for left x, left y,
// right x, right y (present when has_right), and the buttons bit 0 A, 1 B, 2 X, 3 Y.
struct PadReading {
    bool connected = false;
    bool has_right = false;
    int16_t axes[4] = {};
    uint8_t buttons = 0;
};

void sticks_from_pads(const PadReading& first, const PadReading& second, JoystickInput out[2]);

} // namespace korvex::platform
