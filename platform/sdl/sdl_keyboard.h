// The window's keyboard as the PC keyboard: SDL key events in, set-1 bytes out.
//
// Only the window's own events count: host key repeat is dropped (the program sees one make
// code per press, as with the typematic repeat switched off), keys are tracked while held so
// that losing the focus sends their break codes and no key sticks, and the window's own keys,
// Alt+Enter and F11 (fullscreen), are kept from the program, press and release alike.
#pragma once

#include <SDL_events.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace korvex::platform::sdl {

class KeyboardFeed {
  public:
    enum class Action : uint8_t { none, toggle_fullscreen };

    // Appends the bytes for one key event to `out`.
    Action key_event(const SDL_KeyboardEvent& event, std::vector<uint8_t>& out);
    // The window lost the keyboard: break codes for every key still held.
    void focus_lost(std::vector<uint8_t>& out);

  private:
    void send(SDL_Scancode code, bool pressed, std::vector<uint8_t>& out) const;

    std::bitset<SDL_NUM_SCANCODES> held_;
    std::bitset<SDL_NUM_SCANCODES> kept_; // pressed as a window key; its release is kept too
};

} // namespace korvex::platform::sdl
