// The key map: the character of each scan code, unshifted in bytes 0-127, shifted in 128-255.
#include "korvex/korvex.h"

namespace {

struct KeyMap {
    uint8_t bytes[256] = {};
    // Characters go to consecutive codes, so 'w' in the 0x10 row lands at 0x11 and 'W' at 128 +
    // 0x11. Each string ends on its own, and an empty one leaves its entries 0.
    constexpr void put(int code, const char* unshifted, const char* shifted) {
        for (int i = 0; unshifted[i]; ++i) bytes[code + i] = static_cast<uint8_t>(unshifted[i]);
        for (int i = 0; shifted[i]; ++i) bytes[128 + code + i] = static_cast<uint8_t>(shifted[i]);
    }
    constexpr void both(int code, uint8_t c) { bytes[code] = bytes[128 + code] = c; }
};

constexpr KeyMap make_key_map() {
    KeyMap m;
    m.both(0x01, 0x1B);
    m.put(0x02, "1234567890-=", "!@#$%^&*()_+");
    m.both(0x0E, 0x08);
    m.both(0x0F, 0x09);
    m.put(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
    m.both(0x1C, 0x0D);
    m.put(0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~");
    m.put(0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?");
    m.put(0x37, "*", "");
    m.both(0x39, 0x20);
    m.put(0x47, "789-456+1230.", "");
    // With shift, only these three keypad codes give a character; the rest of 0x47 to 0x53 stay 0.
    m.bytes[128 + 0x4A] = '-';
    m.bytes[128 + 0x4C] = '5';
    m.bytes[128 + 0x4E] = '+';
    return m;
}

// Built during compilation, where an index past 255 would be an error.
constexpr KeyMap KEY_MAP = make_key_map();

} // namespace

extern "C" {

KORVEX_API uint8_t key_char(int16_t code, int16_t shifted) {
    // Keeps the index within the table; 0 also answers codes with no character.
    if (code < 0 || code > 127) return 0;
    return KEY_MAP.bytes[code + (shifted != 0 ? 128 : 0)];
}

} // extern "C"
