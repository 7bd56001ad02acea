/*
 * Turns the XInput slots into the readings of two places, each of which remembers its slot from
 * one update to the next.
 */
#include "platform/win32/win32_pads.h"

namespace korvex::platform::win32 {

namespace {

// Negating -32768 would give 32768, which int16_t cannot hold, so it becomes 32767.
int16_t downwards(int16_t up) {
    return up == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-up);
}

} // namespace

PadReading reading_of(const XInputPad& pad) {
    PadReading r;
    if (!pad.connected) return r;
    r.connected = true;
    r.has_right = true;
    r.axes[0] = pad.left_x;
    r.axes[1] = downwards(pad.left_y);
    r.axes[2] = pad.right_x;
    r.axes[3] = downwards(pad.right_y);
    constexpr uint16_t BUTTONS[4] = {0x1000, 0x2000, 0x4000, 0x8000}; // A, B, X, Y
    // Button i of the list sets bit i: X alone (0x4000) gives 4.
    for (int i = 0; i < 4; ++i)
        if (pad.buttons & BUTTONS[i]) r.buttons |= static_cast<uint8_t>(1 << i);
    return r;
}

void PadPlaces::update(const XInputPad (&slots)[XINPUT_SLOTS], PadReading out[2]) {
    // Places are freed before any are filled, so a waiting pad can take one in the same update,
    // while a pad still connected keeps its own.
    for (int& p : places_)
        if (p >= 0 && !slots[p].connected) p = -1;
    for (int s = 0; s < XINPUT_SLOTS; ++s) {
        if (!slots[s].connected || places_[0] == s || places_[1] == s) continue;
        int* free = places_[0] < 0 ? &places_[0] : places_[1] < 0 ? &places_[1] : nullptr;
        if (!free) break;
        *free = s;
    }
    for (int i = 0; i < 2; ++i)
        out[i] = places_[i] >= 0 ? reading_of(slots[places_[i]]) : PadReading{};
}

} // namespace korvex::platform::win32
