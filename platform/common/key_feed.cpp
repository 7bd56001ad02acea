/*
 * Reduces a window's key events to real changes and turns those into timed set-1 bytes. A press
 * lands in held_ when the program gets it or in kept_ when the window uses it, and the release is
 * matched against these sets, so both halves go the same way. send() serves presses, releases and
 * the loss of focus alike.
 */
#include "platform/common/key_feed.h"

#include <algorithm>

namespace korvex::platform {

using namespace usb;

void KeyFeed::send(uint16_t usage, bool pressed, uint64_t now_ns, std::vector<TimedByte>& out) {
    KeyModifiers held;
    held.ctrl = held_[LCTRL] || held_[RCTRL];
    held.shift = held_[LSHIFT] || held_[RSHIFT];
    held.alt = held_[LALT] || held_[RALT];
    uint8_t bytes[MAX_SET1_BYTES];
    int n = set1_bytes_for_usage(usage, pressed, held, bytes);
    if (n == 0) return;
    // Pause sends its press and release at once: no hold is kept for it.
    uint64_t due = usage == PAUSE ? timing_.other(now_ns)
                   : pressed      ? timing_.press(usage, now_ns)
                                  : timing_.release(usage, now_ns);
    for (int i = 0; i < n; ++i) out.push_back({due, bytes[i]});
}

KeyFeed::Action KeyFeed::key_event(uint16_t usage, bool pressed, bool repeat, bool alt_down,
                                   uint64_t now_ns, std::vector<TimedByte>& out) {
    // Both bitsets are indexed without a bounds check below, so the range is settled first.
    if (usage == 0 || usage >= LIMIT) return Action::none;
    if (repeat) return Action::none;

    if (pressed) {
        bool alt = alt_down || held_[LALT] || held_[RALT];
        bool enter = usage == RETURN || usage == KP_ENTER;
        if (usage == F11 || (alt && enter)) {
            kept_.set(usage);
            return Action::toggle_fullscreen;
        }
        // If the program already holds F12, a further press falls through to the duplicate test,
        // and its release still sends the break code.
        if (usage == F12 && screenshot_key_ && !held_[usage]) {
            kept_.set(usage);
            return Action::screenshot;
        }
        if (held_[usage]) return Action::none;
        // Pause sends its press and release at once and has nothing to send on release.
        send(usage, true, now_ns, out);
        // Set after send(), just as a release resets before it: a modifier never counts as held
        // while its own bytes are made.
        if (usage != PAUSE) held_.set(usage);
        return Action::none;
    }

    if (kept_[usage]) {
        kept_.reset(usage);
        return Action::none;
    }
    if (!held_[usage]) return Action::none;
    held_.reset(usage);
    send(usage, false, now_ns, out);
    return Action::none;
}

void KeyFeed::focus_lost(uint64_t now_ns, std::vector<TimedByte>& out) {
    // Modifiers have high USB usages (E0h to E7h), so ordinary keys are released while send()
    // still sees the modifiers held.
    for (uint16_t usage = 0; usage < LIMIT; ++usage) {
        if (!held_[usage]) continue;
        held_.reset(usage);
        send(usage, false, now_ns, out);
    }
    kept_.reset();
}

} // namespace korvex::platform
