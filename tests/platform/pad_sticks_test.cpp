// How the controllers in the two places drive the game port's sticks.
#include <gtest/gtest.h>

#include "platform/common/pad_sticks.h"

namespace korvex::platform {

namespace {

// Axes 0 and 1 are the left stick and 2 and 3 the right one. An empty PadReading in the cases
// below stands for a place with no pad.
PadReading pad(bool has_right, int16_t lx, int16_t ly, int16_t rx, int16_t ry, uint8_t buttons) {
    PadReading p;
    p.connected = true;
    p.has_right = has_right;
    p.axes[0] = lx;
    p.axes[1] = ly;
    p.axes[2] = rx;
    p.axes[3] = ry;
    p.buttons = buttons;
    return p;
}

} // namespace

// Each game port stick takes two button bits. With one pad, 0b1001 splits into 01 for stick A and
// 10 for stick B, giving 1 and 2. A second pad feeds stick B from its own left stick and low two
// bits, so 0b0110 gives 2 and the first pad's right stick is ignored. Without a right stick, the
// upper bits of 0b1100 go nowhere.
TEST(PadSticks, OnePadDrivesBothSticksAndASecondTakesStickB) {
    struct Case {
        const char* what;
        PadReading first, second;
        JoystickInput a, b;
    };
    const Case cases[] = {
        {"nothing plugged in", {}, {}, {}, {}},
        {"one pad: left stick and A/B to stick A, right stick and X/Y to stick B",
         pad(true, -32768, 32767, 0, 16384, 0b1001),
         {},
         {true, 80, 800, 1},
         {true, 440, 620, 2}},
        {"a second pad becomes stick B",
         pad(true, 0, 0, 32767, 32767, 0b1111),
         pad(true, -32768, -32768, 0, 0, 0b0110),
         {true, 440, 440, 3},
         {true, 80, 80, 2}},
        {"a joystick of two axes leaves stick B unconnected",
         pad(false, 0, -16384, 0, 0, 0b1100),
         {},
         {true, 440, 260, 0},
         {}},
        {"the first pulled out: stick A unconnected, stick B stays the second's",
         {},
         pad(true, 32767, 0, 0, 0, 1),
         {},
         {true, 800, 440, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoystickInput out[2];
        // Both sticks are written on each call, and the expected positions are on the game port's
        // scale: -32768 becomes 80, 0 becomes 440 and 32767 becomes 800.
        sticks_from_pads(c.first, c.second, out);
        EXPECT_EQ(out[0], c.a);
        EXPECT_EQ(out[1], c.b);
    }
}

} // namespace korvex::platform
