#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>

#include "platform/sdl/sdl_keymap.h"

namespace korvex::platform::sdl {

void KeyboardFeed::send(SDL_Scancode code, bool pressed, uint64_t due_ns,
                        std::vector<TimedByte>& out) {
    KeyModifiers held;
    held.ctrl = held_[SDL_SCANCODE_LCTRL] || held_[SDL_SCANCODE_RCTRL];
    held.shift = held_[SDL_SCANCODE_LSHIFT] || held_[SDL_SCANCODE_RSHIFT];
    held.alt = held_[SDL_SCANCODE_LALT] || held_[SDL_SCANCODE_RALT];
    uint8_t bytes[MAX_SET1_BYTES];
    int n = set1_bytes(code, pressed, held, bytes);
    if (n == 0) return;
    last_due_ = std::max(last_due_, due_ns);
    for (int i = 0; i < n; ++i) out.push_back({last_due_, bytes[i]});
}

KeyboardFeed::Action KeyboardFeed::key_event(const SDL_KeyboardEvent& event, uint64_t now_ns,
                                             std::vector<TimedByte>& out) {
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
        if (code == SDL_SCANCODE_F12 && screenshot_key_ && !held_[code]) {
            kept_.set(code);
            return Action::screenshot;
        }
        if (held_[code]) return Action::none;
        // Pause sends its press and release at once and has nothing to send on release.
        send(code, true, now_ns, out);
        if (code != SDL_SCANCODE_PAUSE) {
            held_.set(code);
            pressed_at_[code] = last_due_;
        }
        return Action::none;
    }

    if (kept_[code]) {
        kept_.reset(code);
        return Action::none;
    }
    if (!held_[code]) return Action::none;
    held_.reset(code);
    send(code, false, std::max(now_ns, pressed_at_[code] + MIN_HOLD_NS), out);
    return Action::none;
}

void KeyboardFeed::focus_lost(uint64_t now_ns, std::vector<TimedByte>& out) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        if (!held_[code]) continue;
        held_.reset(code);
        send(static_cast<SDL_Scancode>(code), false,
             std::max(now_ns, pressed_at_[code] + MIN_HOLD_NS), out);
    }
    kept_.reset();
}

} // namespace korvex::platform::sdl
