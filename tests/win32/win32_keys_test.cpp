// Win32 key messages as the keyboard's bytes: the scan code and extended bit read back through
// the shared table, the keys Windows reports oddly, and the feed's window keys on top.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/key_feed.h"
#include "platform/common/set1_keymap.h"
#include "platform/win32/win32_keys.h"

namespace korvex::platform::win32 {

namespace {

// lParam of a key message: scan code, extended bit, repeat (previous state) and release bits.
uint32_t lparam(uint8_t code, bool extended, bool repeat = false, bool released = false) {
    return 1u | (uint32_t{code} << 16) | (extended ? 1u << 24 : 0) | (repeat ? 1u << 30 : 0) |
           (released ? 1u << 31 : 0);
}

std::vector<uint8_t> bytes_of(uint16_t usage, bool pressed, KeyModifiers held = {}) {
    uint8_t out[MAX_SET1_BYTES];
    int n = set1_bytes_for_usage(usage, pressed, held, out);
    std::vector<uint8_t> bytes;
    bytes.reserve(MAX_SET1_BYTES);
    for (int i = 0; i < n; ++i) bytes.push_back(out[i]);
    return bytes;
}

} // namespace

// Every key of the table found again from its own make code: what a host that reports set-1
// codes (Windows) sends comes out as the same bytes.
TEST(Win32Keys, EveryMakeCodeLeadsBackToBytesWithThatCode) {
    int found = 0;
    for (uint16_t usage = 1; usage < usb::LIMIT; ++usage) {
        if (usage == usb::PAUSE || usage == usb::PRINTSCREEN) continue;
        std::vector<uint8_t> make = bytes_of(usage, true);
        if (make.empty()) continue;
        bool extended = make.size() == 2 && make[0] == 0xE0;
        uint8_t code = make.back();
        uint16_t back = usage_for_key({0x41, lparam(code, extended)});
        SCOPED_TRACE(usage);
        ASSERT_NE(back, 0);
        EXPECT_EQ(bytes_of(back, true), make);
        EXPECT_EQ(bytes_of(back, false), bytes_of(usage, false));
        ++found;
    }
    EXPECT_GT(found, 100);
}

TEST(Win32Keys, MessagesAsUsages) {
    struct Case {
        const char* what;
        KeyMessage m;
        uint16_t usage;
    };
    const Case cases[] = {
        {"Escape", {0x1B, lparam(0x01, false)}, usb::ESCAPE},
        {"A", {0x41, lparam(0x1E, false)}, usb::A},
        {"grey Up", {0x26, lparam(0x48, true)}, 82},
        {"keypad 8 (same code, no E0h)", {0x68, lparam(0x48, false)}, 96},
        {"right Ctrl", {vk::CONTROL, lparam(0x1D, true)}, usb::RCTRL},
        {"left Ctrl", {vk::CONTROL, lparam(0x1D, false)}, usb::LCTRL},
        {"right Alt", {vk::MENU, lparam(0x38, true)}, usb::RALT},
        {"keypad Enter", {0x0D, lparam(0x1C, true)}, usb::KP_ENTER},
        {"Return", {0x0D, lparam(0x1C, false)}, usb::RETURN},
        // Windows gives Pause Num Lock's code and marks Num Lock extended instead.
        {"Pause", {vk::PAUSE, lparam(0x45, false)}, usb::PAUSE},
        {"Num Lock", {vk::NUMLOCK, lparam(0x45, true)}, usb::NUMLOCK},
        {"Ctrl+Break", {vk::CANCEL, lparam(0x46, true)}, usb::PAUSE},
        {"Print Screen", {vk::SNAPSHOT, lparam(0x37, true)}, usb::PRINTSCREEN},
        {"Alt+Print Screen (SysRq's code)", {vk::SNAPSHOT, lparam(0x54, false)}, usb::PRINTSCREEN},
        {"a code no key has", {0xFF, lparam(0x7F, true)}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(usage_for_key(c.m), c.usage) << c.what;
}

// A message injected without a scan code is looked up through the virtual key.
TEST(Win32Keys, AMessageWithoutACodeIsLookedUpByItsVirtualKey) {
    auto mapper = [](unsigned vk) -> uint32_t { return vk == 0x25 ? 0xE04B : 0; }; // Left
    EXPECT_EQ(usage_for_key({0x25, lparam(0, false)}, mapper), 80);
    EXPECT_EQ(usage_for_key({0x99, lparam(0, false)}, mapper), 0);
    EXPECT_EQ(usage_for_key({0x25, lparam(0, false)}), 0);
}

TEST(Win32Keys, MessageBits) {
    KeyMessage held{0x41, lparam(0x1E, false, true)};
    KeyMessage up{0x41, lparam(0x1E, false, true, true)};
    EXPECT_TRUE(held.repeat());
    EXPECT_FALSE(held.released());
    EXPECT_TRUE(up.released());
    EXPECT_EQ(up.code(), 0x1E);
}

// Through the shared feed as the window uses it: Windows' repeats dropped, Ctrl+Pause as
// Break, Alt+Enter kept from the program.
TEST(Win32Keys, TheFeedOverWindowsMessages) {
    KeyFeed feed;
    std::vector<TimedByte> out;
    auto send = [&](KeyMessage m, bool alt = false) {
        bool pressed = !m.released();
        feed.key_event(usage_for_key(m), pressed, pressed && m.repeat(), alt, 0, out);
    };
    send({0x41, lparam(0x1E, false)});
    send({0x41, lparam(0x1E, false, true)}); // Windows' repeat
    send({0x41, lparam(0x1E, false, true, true)});
    send({vk::CONTROL, lparam(0x1D, false)});
    send({vk::CANCEL, lparam(0x46, true)});
    send({vk::CANCEL, lparam(0x46, true, true, true)});
    send({vk::CONTROL, lparam(0x1D, false, true, true)});
    send({0x0D, lparam(0x1C, false)}, true);
    send({0x0D, lparam(0x1C, false, true, true)}, true);
    std::vector<uint8_t> bytes;
    for (const TimedByte& b : out) bytes.push_back(b.byte);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1E, 0x9E, 0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}));
}

} // namespace korvex::platform::win32
