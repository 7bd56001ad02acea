/*
 * Unpacks an SDL key event into the plain values the shared feed takes, and returns the feed's
 * action.
 */
#include "platform/sdl/sdl_keyboard.h"

#include "platform/sdl/sdl_keymap.h"

namespace korvex::platform::sdl {

KeyboardFeed::Action KeyboardFeed::key_event(const SDL_KeyboardEvent& event, uint64_t now_ns,
                                             std::vector<TimedByte>& out) {
    SDL_Scancode code = event.keysym.scancode;
    // A code outside this range stops here: out stays untouched and feed_ never sees the key.
    if (code <= SDL_SCANCODE_UNKNOWN || code >= static_cast<int>(usb::LIMIT)) return Action::none;
    return feed_.key_event(static_cast<uint16_t>(code), event.state == SDL_PRESSED,
                           event.repeat != 0, (event.keysym.mod & KMOD_ALT) != 0, now_ns, out);
}

} // namespace korvex::platform::sdl
