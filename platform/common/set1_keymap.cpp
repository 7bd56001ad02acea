#include "platform/common/set1_keymap.h"

#include <array>
#include <initializer_list>

namespace korvex::platform {

namespace {

constexpr uint16_t GREY = 0x100; // sent after E0h

// Usage -> set-1 make code, GREY for the E0h keys; 0 for keys with no code.
constexpr std::array<uint16_t, usb::LIMIT> make_table() {
    std::array<uint16_t, usb::LIMIT> t{};
    constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) t[usb::A + i] = letters[i];
    for (int i = 0; i < 10; ++i) t[usb::ONE + i] = static_cast<uint16_t>(0x02 + i); // 1 .. 9, 0
    for (int i = 0; i < 10; ++i) t[usb::F1 + i] = static_cast<uint16_t>(0x3B + i);
    t[40] = 0x1C;        // Return
    t[41] = 0x01;        // Escape
    t[42] = 0x0E;        // Backspace
    t[43] = 0x0F;        // Tab
    t[44] = 0x39;        // Space
    t[45] = 0x0C;        // -
    t[46] = 0x0D;        // =
    t[47] = 0x1A;        // [
    t[48] = 0x1B;        // ]
    t[49] = 0x2B;        // backslash
    t[50] = 0x2B;        // the same position on ISO keyboards
    t[51] = 0x27;        // ;
    t[52] = 0x28;        // '
    t[53] = 0x29;        // `
    t[54] = 0x33;        // ,
    t[55] = 0x34;        // .
    t[56] = 0x35;        // /
    t[57] = 0x3A;        // Caps Lock
    t[68] = 0x57;        // F11
    t[69] = 0x58;        // F12
    t[71] = 0x46;        // Scroll Lock
    t[73] = GREY | 0x52; // Insert
    t[74] = GREY | 0x47; // Home
    t[75] = GREY | 0x49; // Page Up
    t[76] = GREY | 0x53; // Delete
    t[77] = GREY | 0x4F; // End
    t[78] = GREY | 0x51; // Page Down
    t[79] = GREY | 0x4D; // Right
    t[80] = GREY | 0x4B; // Left
    t[81] = GREY | 0x50; // Down
    t[82] = GREY | 0x48; // Up
    t[83] = 0x45;        // Num Lock
    t[84] = GREY | 0x35; // keypad /
    t[85] = 0x37;        // keypad *
    t[86] = 0x4A;        // keypad -
    t[87] = 0x4E;        // keypad +
    t[88] = GREY | 0x1C; // keypad Enter
    constexpr uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) t[usb::KP_1 + i] = keypad[i]; // keypad 1 .. 9, 0
    t[99] = 0x53;                                              // keypad .
    t[100] = 0x56;                                             // the key left of Z on ISO keyboards
    t[101] = GREY | 0x5D;                                      // Application (menu)
    t[154] = 0x54;                                             // SysRq
    t[135] = 0x73;                                             // Ro
    t[136] = 0x70;                                             // Katakana/Hiragana
    t[137] = 0x7D;                                             // Yen
    t[138] = 0x79;                                             // Henkan
    t[139] = 0x7B;                                             // Muhenkan
    t[224] = 0x1D;                                             // left Ctrl
    t[225] = 0x2A;                                             // left Shift
    t[226] = 0x38;                                             // left Alt
    t[227] = GREY | 0x5B;                                      // left Windows
    t[228] = GREY | 0x1D;                                      // right Ctrl
    t[229] = 0x36;                                             // right Shift
    t[230] = GREY | 0x38;                                      // right Alt
    t[231] = GREY | 0x5C;                                      // right Windows
    return t;
}

constexpr auto TABLE = make_table();

// Make code (+80h after E0h) -> usage, the first usage of each code.
constexpr std::array<uint8_t, 256> make_reverse() {
    std::array<uint8_t, 256> r{};
    for (uint16_t usage = 0; usage < usb::LIMIT; ++usage) {
        uint16_t t = TABLE[usage];
        if (t == 0) continue;
        unsigned at = (t & 0x7F) | (t & GREY ? 0x80 : 0);
        if (r[at] == 0) r[at] = static_cast<uint8_t>(usage);
    }
    return r;
}

constexpr auto REVERSE = make_reverse();

int copy(std::initializer_list<uint8_t> bytes, uint8_t out[MAX_SET1_BYTES]) {
    int n = 0;
    for (uint8_t b : bytes) out[n++] = b;
    return n;
}

} // namespace

int set1_bytes_for_usage(uint16_t usage, bool pressed, KeyModifiers held,
                         uint8_t out[MAX_SET1_BYTES]) {
    if (usage == usb::PAUSE) {
        if (!pressed) return 0;
        if (held.ctrl) return copy({0xE0, 0x46, 0xE0, 0xC6}, out);
        return copy({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, out);
    }
    if (usage == usb::PRINTSCREEN) {
        if (held.alt) return copy({static_cast<uint8_t>(pressed ? 0x54 : 0xD4)}, out);
        if (held.shift || held.ctrl)
            return copy({0xE0, static_cast<uint8_t>(pressed ? 0x37 : 0xB7)}, out);
        return pressed ? copy({0xE0, 0x2A, 0xE0, 0x37}, out) : copy({0xE0, 0xB7, 0xE0, 0xAA}, out);
    }
    if (usage >= usb::LIMIT || TABLE[usage] == 0) return 0;
    uint8_t byte = static_cast<uint8_t>((TABLE[usage] & 0x7F) | (pressed ? 0 : 0x80));
    if (TABLE[usage] & GREY) return copy({0xE0, byte}, out);
    return copy({byte}, out);
}

uint16_t usage_for_set1(uint8_t code, bool extended) {
    if (code >= 0x80) return 0;
    return REVERSE[code | (extended ? 0x80 : 0)];
}

} // namespace korvex::platform
