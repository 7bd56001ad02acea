// XInput's four pad slots onto the two places of the game port's sticks
// (platform/common/pad_sticks.h): the first pad connected takes stick A, the next stick B; one
// that goes away leaves its place free (stick B falls back to the first pad's right stick), and
// the next one connected takes it. A third and fourth pad wait for a free place.
//
// XInput counts a stick's y upwards; the port (and SDL's controllers) count it downwards, so y
// is turned over. Pure (no Win32 headers), so it is tested on every host.
#pragma once

#include <cstdint>

#include "platform/common/pad_sticks.h"

namespace korvex::platform::win32 {

constexpr int XINPUT_SLOTS = 4;

// One slot as XINPUT_STATE's gamepad reports it.
struct XInputPad {
    bool connected = false;
    uint16_t buttons = 0; // XINPUT_GAMEPAD_A 1000h, B 2000h, X 4000h, Y 8000h
    int16_t left_x = 0, left_y = 0, right_x = 0, right_y = 0;
};

PadReading reading_of(const XInputPad& pad);

class PadPlaces {
  public:
    // The slots as read now; returns the readings of the two places.
    void update(const XInputPad (&slots)[XINPUT_SLOTS], PadReading out[2]);
    // The slot in place 0 or 1, -1 for none.
    int slot_of(int place) const { return places_[place]; }

  private:
    int places_[2] = {-1, -1};
};

} // namespace korvex::platform::win32
