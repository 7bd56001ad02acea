// A window's keyboard as the PC keyboard: key events by USB usage (the key's position, which
// SDL's scancodes are and a Win32 scan code maps to) in, timed set-1 bytes out.
//
// Only the window's own events count: host key repeat is dropped (the program sees one make
// code per press, as with the typematic repeat switched off), keys are tracked while held so
// that losing the focus sends their break codes and no key sticks, and the window's own keys,
// Alt+Enter and F11 (fullscreen), and F12 (screenshot) while the program has a saver for it,
// are kept from the program, press and release alike.
//
// Bytes are due as key_timing.h says, the rule of every backend: a key is held at least
// KeyTiming::MIN_HOLD_NS, and bytes stay in the order the keyboard sent them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/common/key_timing.h"
#include "platform/common/set1_keymap.h"
#include "platform/devices/vga.h"

namespace korvex::platform {

struct TimedByte {
    uint64_t due_ns;
    uint8_t byte;
};

class KeyFeed {
  public:
    enum class Action : uint8_t { none, toggle_fullscreen, screenshot };
    static constexpr uint64_t MIN_HOLD_NS = KeyTiming::MIN_HOLD_NS;

    // Appends the bytes for one event of key `usage`, which came at now_ns, to `out`.
    // `alt_down`: the host says an Alt key is down (besides the Alt keys this feed saw pressed).
    Action key_event(uint16_t usage, bool pressed, bool repeat, bool alt_down, uint64_t now_ns,
                     std::vector<TimedByte>& out);
    // The window lost the keyboard: break codes for every key still held.
    void focus_lost(uint64_t now_ns, std::vector<TimedByte>& out);
    // Whether F12 is the screenshot key (a saver is set) or the program's; read at each press.
    void set_screenshot_key(bool on) { screenshot_key_ = on; }

  private:
    void send(uint16_t usage, bool pressed, uint64_t now_ns, std::vector<TimedByte>& out);

    std::bitset<usb::LIMIT> held_;
    std::bitset<usb::LIMIT> kept_; // pressed as a window key; its release is kept too
    KeyTiming timing_;
    static_assert(usb::LIMIT <= KeyTiming::KEYS);
    bool screenshot_key_ = false;
};

} // namespace korvex::platform
