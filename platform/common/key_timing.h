// When a backend's key bytes are due: the one rule every backend keeps.
//
// A key is held at least MIN_HOLD_NS. A release that comes sooner (a tap shorter than a frame,
// a synthetic tap, or press and release fetched together after a busy moment) is made due that
// long after its press, so a program that reads key_down once a frame, at 35 frames a second or
// more, sees every press as a press and then a release. Bytes stay in the order the keyboard
// sent them: no byte is due before one sent earlier. The keyboard and the mouse keep the hold
// again from when they give a press out (devices/fed_queue.h): the program's clock can pass a
// press and its release at once.
//
// Keys are the backend's own numbers below KEYS (USB usages for SDL and the page); the program's
// thread, or whichever one thread turns the host's events into bytes, owns an instance.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/input_hold.h"

namespace korvex::platform {

class KeyTiming {
  public:
    static constexpr uint64_t MIN_HOLD_NS = INPUT_MIN_HOLD_NS;
    static constexpr int KEYS = 512;

    // The moment the press of `key`, which came at now_ns, is due.
    uint64_t press(int key, uint64_t now_ns) {
        uint64_t due = in_order(now_ns);
        if (key >= 0 && key < KEYS) pressed_at_[key] = due;
        return due;
    }
    // The moment its release is due: at least MIN_HOLD_NS after the press.
    uint64_t release(int key, uint64_t now_ns) {
        uint64_t held_until = key >= 0 && key < KEYS ? pressed_at_[key] + MIN_HOLD_NS : 0;
        return in_order(now_ns > held_until ? now_ns : held_until);
    }
    // Bytes that are neither (a key's prefix, Pause): due now, after what came before.
    uint64_t other(uint64_t now_ns) { return in_order(now_ns); }

  private:
    uint64_t in_order(uint64_t due_ns) {
        if (due_ns > last_due_) last_due_ = due_ns;
        return last_due_;
    }

    std::array<uint64_t, KEYS> pressed_at_{};
    uint64_t last_due_ = 0;
};

} // namespace korvex::platform
