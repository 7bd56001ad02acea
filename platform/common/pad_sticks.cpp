/*
 * Fills both stick records from up to two pads; a second pad takes precedence over the first one's
 * right stick.
 */
#include "platform/common/pad_sticks.h"

namespace korvex::platform {

namespace {

JoystickInput stick_of(int16_t x, int16_t y, uint8_t buttons) {
    // Bits above the first two are dropped; for the right stick the caller shifts first, so 0Ch (X
    // and Y) arrives as 3.
    return {true, GamePort::reads_for_position(x), GamePort::reads_for_position(y),
            static_cast<uint8_t>(buttons & 3)};
}

} // namespace

void sticks_from_pads(const PadReading& first, const PadReading& second, JoystickInput out[2]) {
    out[0] =
        first.connected ? stick_of(first.axes[0], first.axes[1], first.buttons) : JoystickInput{};
    if (second.connected)
        out[1] = stick_of(second.axes[0], second.axes[1], second.buttons);
    else if (first.connected && first.has_right)
        out[1] = stick_of(first.axes[2], first.axes[3], static_cast<uint8_t>(first.buttons >> 2));
    else
        out[1] = JoystickInput{};
}

} // namespace korvex::platform
