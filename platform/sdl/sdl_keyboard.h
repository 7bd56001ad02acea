// The window's keyboard as the PC keyboard: SDL key events in, timed set-1 bytes out, through
// the feed every backend shares (platform/common/key_feed.h: repeat dropped, keys held while
// down and released on focus loss, the window's own keys, the shortest hold). SDL's scancodes
// are the keys' USB usages, which the feed takes.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/common/key_feed.h"

namespace korvex::platform::sdl {

using platform::TimedByte;

class KeyboardFeed {
  public:
    using Action = KeyFeed::Action;
    static constexpr uint64_t MIN_HOLD_NS = KeyFeed::MIN_HOLD_NS;

    // Appends the bytes for one key event, which came at now_ns, to `out`.
    Action key_event(const SDL_KeyboardEvent& event, uint64_t now_ns, std::vector<TimedByte>& out);
    // The window lost the keyboard: break codes for every key still held.
    void focus_lost(uint64_t now_ns, std::vector<TimedByte>& out) { feed_.focus_lost(now_ns, out); }
    // Whether F12 is the screenshot key (a saver is set) or the program's; read at each press.
    void set_screenshot_key(bool on) { feed_.set_screenshot_key(on); }

  private:
    KeyFeed feed_;
};

} // namespace korvex::platform::sdl
