#include "platform/sdl/sdl_keyboard.h"

#include "platform/sdl/sdl_keymap.h"

namespace korvex::platform::sdl {

void KeyboardFeed::send(SDL_Scancode code, bool pressed, std::vector<uint8_t>& out) const {
    KeyModifiers held;
    held.ctrl = held_[SDL_SCANCODE_LCTRL] || held_[SDL_SCANCODE_RCTRL];
    held.shift = held_[SDL_SCANCODE_LSHIFT] || held_[SDL_SCANCODE_RSHIFT];
    held.alt = held_[SDL_SCANCODE_LALT] || held_[SDL_SCANCODE_RALT];
    uint8_t bytes[MAX_SET1_BYTES];
    int n = set1_bytes(code, pressed, held, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

KeyboardFeed::Action KeyboardFeed::key_event(const SDL_KeyboardEvent& event,
                                             std::vector<uint8_t>& out) {
    SDL_Scancode code = event.keysym.scancode;
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return Action::none;
    if (event.repeat) return Action::none;

    if (event.state == SDL_PRESSED) {
        bool alt =
            (event.keysym.mod & KMOD_ALT) || held_[SDL_SCANCODE_LALT] || held_[SDL_SCANCODE_RALT];
        bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
        if (code == SDL_SCANCODE_F11 || (alt && enter)) {
            kept_.set(code);
            return Action::toggle_fullscreen;
        }
        if (held_[code]) return Action::none;
        // Pause sends its press and release at once and has nothing to send on release.
        if (code != SDL_SCANCODE_PAUSE) held_.set(code);
        send(code, true, out);
        return Action::none;
    }

    if (kept_[code]) {
        kept_.reset(code);
        return Action::none;
    }
    if (!held_[code]) return Action::none;
    held_.reset(code);
    send(code, false, out);
    return Action::none;
}

void KeyboardFeed::focus_lost(std::vector<uint8_t>& out) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        if (!held_[code]) continue;
        held_.reset(code);
        send(static_cast<SDL_Scancode>(code), false, out);
    }
    kept_.reset();
}

} // namespace korvex::platform::sdl
