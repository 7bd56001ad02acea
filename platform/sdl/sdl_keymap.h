// What a PC keyboard sends for a key, by SDL scancode (the key's physical position, whatever the
// host's layout): set-1 make codes, the break code (+80h) on release, E0h before the grey keys
// (cursor and navigation block, right Ctrl and Alt, keypad Enter and /, the Windows keys).
//
//   Pause          E1 1D 45 E1 9D C5 on press, nothing on release; with Ctrl: E0 46 E0 C6
//   Print Screen   E0 2A E0 37 / E0 B7 E0 AA; with Shift or Ctrl: E0 37 / E0 B7;
//                  with Alt (SysRq): 54 / D4
//
// Grey keys are sent without the added Shift codes a keyboard puts around them while Num Lock
// is lit, as a keyboard that was never told to light it does.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace korvex::platform::sdl {

constexpr int MAX_SET1_BYTES = 6;

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Writes the bytes for a press (pressed) or release into out; returns how many (0 for keys a PC
// keyboard does not have).
int set1_bytes(SDL_Scancode code, bool pressed, KeyModifiers held, uint8_t out[MAX_SET1_BYTES]);

} // namespace korvex::platform::sdl
