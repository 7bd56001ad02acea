// What a PC keyboard sends for a key, by the key's USB usage (page 7: its physical position,
// whatever the host's layout; SDL's scancodes and the browser's KeyboardEvent.code both name
// these): set-1 make codes, the break code (+80h) on release, E0h before the grey keys (cursor
// and navigation block, right Ctrl and Alt, keypad Enter and /, the Windows keys).
//
//   Pause          E1 1D 45 E1 9D C5 on press, nothing on release; with Ctrl: E0 46 E0 C6
//   Print Screen   E0 2A E0 37 / E0 B7 E0 AA; with Shift or Ctrl: E0 37 / E0 B7;
//                  with Alt (SysRq): 54 / D4
//
// Grey keys are sent without the added Shift codes a keyboard puts around them while Num Lock
// is lit, as a keyboard that was never told to light it does.
#pragma once

#include <cstdint>

namespace korvex::platform {

constexpr int MAX_SET1_BYTES = 6;

// The usages with a meaning of their own here (the rest are looked up in the table).
namespace usb {
constexpr uint16_t A = 4, ONE = 30, RETURN = 40, ESCAPE = 41, F1 = 58, F11 = 68, F12 = 69,
                   PRINTSCREEN = 70, PAUSE = 72, NUMLOCK = 83, KP_ENTER = 88, KP_1 = 89,
                   LCTRL = 224, LSHIFT = 225, LALT = 226, RCTRL = 228, RSHIFT = 229, RALT = 230,
                   LIMIT = 256;
}

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Writes the bytes for a press (pressed) or release into out; returns how many (0 for keys a PC
// keyboard does not have).
int set1_bytes_for_usage(uint16_t usage, bool pressed, KeyModifiers held,
                         uint8_t out[MAX_SET1_BYTES]);

// The other way, for hosts that report the keyboard's own codes: the usage of the key whose
// make code is `code` (0-7Fh; after E0h when `extended`), from the same table; 0 for none.
// Where two usages share a code (the backslash of US and ISO keyboards) the first is given.
// Pause and Print Screen, whose bytes are sequences, are not found here: a host names them.
uint16_t usage_for_set1(uint8_t code, bool extended);

} // namespace korvex::platform
