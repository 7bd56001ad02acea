// Win32 key messages as the keys' USB usages, for the feed every backend shares
// (platform/common/key_feed.h).
//
// WM_KEYDOWN and its kin carry the key's set-1 make code in bits 16-23 of lParam and the E0h
// prefix in bit 24, which is what the PC keyboard sends, so most keys are found by their code
// (set1_keymap.h's table read the other way). The keys whose bytes are sequences are named by
// their virtual-key code: Pause (code 45h without E0h, which is Num Lock's code: Windows marks
// Num Lock extended instead), Ctrl+Break (VK_CANCEL, E0h 46h) and Print Screen (E0h 37h, or 54h
// with Alt). A message without a code (one injected by a program) is looked up by its
// virtual-key code through `vk_to_code`, which the window gives MapVirtualKey's answer.
//
// Pure (no Win32 headers), so it is tested on every host.
#pragma once

#include <cstdint>

namespace korvex::platform::win32 {

// The virtual-key codes named here (winuser.h's values).
namespace vk {
constexpr unsigned CANCEL = 0x03, CONTROL = 0x11, MENU = 0x12, PAUSE = 0x13, SNAPSHOT = 0x2C,
                   NUMLOCK = 0x90;
}

// What one key message says: its virtual-key code and lParam.
struct KeyMessage {
    unsigned vk = 0;
    uint32_t lparam = 0;

    uint8_t code() const { return static_cast<uint8_t>((lparam >> 16) & 0xFF); }
    bool extended() const { return (lparam >> 24) & 1; }
    // Set on a key-down of a key that was already down: the host's repeat.
    bool repeat() const { return (lparam >> 30) & 1; }
    // Set on key-up messages.
    bool released() const { return (lparam >> 31) & 1; }
};

// The key's usage; 0 for a key the PC keyboard does not have. `vk_to_code` gives the make code
// for a virtual key (E0h in bits 8-15 for an extended one; 0 for none), or is null.
uint16_t usage_for_key(const KeyMessage& m, uint32_t (*vk_to_code)(unsigned vk) = nullptr);

} // namespace korvex::platform::win32
