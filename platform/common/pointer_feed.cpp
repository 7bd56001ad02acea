/*
 * Turns pointer and button events into timed mouse inputs, dropping those that change nothing.
 * Positions and buttons share last_due_, which never goes back, so a move after a delayed release
 * waits with it.
 */
#include "platform/common/pointer_feed.h"

#include <algorithm>

namespace korvex::platform {

void PointerFeed::moved(int x, int y, uint64_t now_ns, std::vector<MouseInput>& out) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    last_due_ = std::max(last_due_, now_ns);
    out.push_back({last_due_, true, static_cast<int16_t>(2 * x), static_cast<int16_t>(y), 0});
}

void PointerFeed::send_buttons(uint8_t buttons, uint64_t due_ns, std::vector<MouseInput>& out) {
    buttons_ = buttons;
    last_due_ = std::max(last_due_, due_ns);
    out.push_back({last_due_, false, 0, 0, buttons});
}

void PointerFeed::button(Button which, bool pressed, uint64_t now_ns,
                         std::vector<MouseInput>& out) {
    if (which == Button::other) return;
    int b = which == Button::left ? 0 : 1;
    uint8_t bit = static_cast<uint8_t>(1 << b);
    if (pressed == ((buttons_ & bit) != 0)) return; // no change
    if (pressed) {
        send_buttons(buttons_ | bit, now_ns, out);
        // The hold counts from the moment the press is due, which send_buttons() may have put
        // later than now_ns.
        pressed_at_[b] = last_due_;
    } else {
        send_buttons(static_cast<uint8_t>(buttons_ & ~bit),
                     std::max(now_ns, pressed_at_[b] + MIN_HOLD_NS), out);
    }
}

void PointerFeed::focus_lost(uint64_t now_ns, std::vector<MouseInput>& out) {
    if (buttons_ == 0) return;
    // One event releases both buttons, so it waits for whichever hold ends last.
    uint64_t due = now_ns;
    for (int b = 0; b < 2; ++b)
        if (buttons_ & (1 << b)) due = std::max(due, pressed_at_[b] + MIN_HOLD_NS);
    send_buttons(0, due, out);
}

} // namespace korvex::platform
