// XInput's slots onto the game port's two sticks: who takes which place, and the y axis.
#include <gtest/gtest.h>

#include "platform/win32/win32_pads.h"

namespace korvex::platform::win32 {

namespace {

XInputPad pad(int16_t lx, int16_t ly, uint16_t buttons = 0, int16_t rx = 0, int16_t ry = 0) {
    XInputPad p;
    p.connected = true;
    p.left_x = lx;
    p.left_y = ly;
    p.right_x = rx;
    p.right_y = ry;
    p.buttons = buttons;
    return p;
}

} // namespace

TEST(Win32Pads, AReadingCountsYDownwardsAndNamesTheFourButtons) {
    PadReading r = reading_of(pad(100, 32767, 0x1000 | 0x8000, -32768, -32768));
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.has_right);
    EXPECT_EQ(r.axes[0], 100);
    EXPECT_EQ(r.axes[1], -32767); // pushed up
    EXPECT_EQ(r.axes[2], -32768);
    EXPECT_EQ(r.axes[3], 32767);  // pulled down, all the way
    EXPECT_EQ(r.buttons, 0b1001); // A and Y
    EXPECT_FALSE(reading_of(XInputPad{}).connected);
}

TEST(Win32Pads, PlacesGoInTheOrderPadsCameAndAreFreedWhenOneGoes) {
    PadPlaces places;
    XInputPad slots[XINPUT_SLOTS];
    PadReading out[2];
    slots[2] = pad(1, 0);
    places.update(slots, out);
    EXPECT_EQ(places.slot_of(0), 2);
    EXPECT_EQ(places.slot_of(1), -1);
    EXPECT_EQ(out[0].axes[0], 1);
    EXPECT_FALSE(out[1].connected);

    slots[0] = pad(2, 0); // a lower slot that came later takes stick B
    places.update(slots, out);
    EXPECT_EQ(places.slot_of(1), 0);
    EXPECT_EQ(out[1].axes[0], 2);

    slots[2] = XInputPad{}; // the first one goes: stick A is free, B stays
    slots[3] = pad(3, 0);
    slots[1] = pad(4, 0);
    places.update(slots, out);
    EXPECT_EQ(places.slot_of(0), 1); // the free place to the first slot found
    EXPECT_EQ(places.slot_of(1), 0);
    EXPECT_EQ(out[0].axes[0], 4);
}

} // namespace korvex::platform::win32
