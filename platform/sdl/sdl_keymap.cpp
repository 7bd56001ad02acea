/*
 * Turns a key press or release into the set-1 bytes a PC keyboard sends. A table built at compile
 * time gives the make code for each scancode; set1_bytes() looks the key up, sets bit 7 for a
 * release, writes the bytes to the caller's buffer and returns their count, 0 when there is
 * nothing to send. Pause and Print Screen are handled before the lookup, since their bytes depend
 * on the modifiers held and don't fit one table entry.
 */
#include "platform/sdl/sdl_keymap.h"

#include <array>
#include <initializer_list>

namespace korvex::platform::sdl {

namespace {

// Lies above the low byte, so it shares an entry with a make code and the 0x7F mask drops it.
constexpr uint16_t GREY = 0x100; // sent after E0h

// Scancode -> set-1 make code, GREY for the E0h keys; 0 for keys with no code.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> make_table() {
    std::array<uint16_t, SDL_NUM_SCANCODES> t{};
    constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // SDL numbers A to Z in a row, so letters runs in alphabetical, not keyboard, order.
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
    // SDL puts 0 after 9, as the make codes do: 1 gets 0x02 and 0 gets 0x0B.
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint16_t>(0x02 + i);
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint16_t>(0x3B + i);
    t[SDL_SCANCODE_RETURN] = 0x1C;
    t[SDL_SCANCODE_ESCAPE] = 0x01;
    t[SDL_SCANCODE_BACKSPACE] = 0x0E;
    t[SDL_SCANCODE_TAB] = 0x0F;
    t[SDL_SCANCODE_SPACE] = 0x39;
    t[SDL_SCANCODE_MINUS] = 0x0C;
    t[SDL_SCANCODE_EQUALS] = 0x0D;
    t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
    t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
    t[SDL_SCANCODE_BACKSLASH] = 0x2B;
    t[SDL_SCANCODE_NONUSHASH] = 0x2B; // the same position on ISO keyboards
    t[SDL_SCANCODE_SEMICOLON] = 0x27;
    t[SDL_SCANCODE_APOSTROPHE] = 0x28;
    t[SDL_SCANCODE_GRAVE] = 0x29;
    t[SDL_SCANCODE_COMMA] = 0x33;
    t[SDL_SCANCODE_PERIOD] = 0x34;
    t[SDL_SCANCODE_SLASH] = 0x35;
    t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
    t[SDL_SCANCODE_F11] = 0x57;
    t[SDL_SCANCODE_F12] = 0x58;
    t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
    t[SDL_SCANCODE_INSERT] = GREY | 0x52;
    t[SDL_SCANCODE_HOME] = GREY | 0x47;
    t[SDL_SCANCODE_PAGEUP] = GREY | 0x49;
    t[SDL_SCANCODE_DELETE] = GREY | 0x53;
    t[SDL_SCANCODE_END] = GREY | 0x4F;
    t[SDL_SCANCODE_PAGEDOWN] = GREY | 0x51;
    t[SDL_SCANCODE_RIGHT] = GREY | 0x4D;
    t[SDL_SCANCODE_LEFT] = GREY | 0x4B;
    t[SDL_SCANCODE_DOWN] = GREY | 0x50;
    t[SDL_SCANCODE_UP] = GREY | 0x48;
    t[SDL_SCANCODE_KP_DIVIDE] = GREY | 0x35;
    t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
    t[SDL_SCANCODE_KP_MINUS] = 0x4A;
    t[SDL_SCANCODE_KP_PLUS] = 0x4E;
    t[SDL_SCANCODE_KP_ENTER] = GREY | 0x1C;
    constexpr uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i] = keypad[i]; // KP_1 .. KP_9, KP_0
    t[SDL_SCANCODE_KP_PERIOD] = 0x53;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
    t[SDL_SCANCODE_APPLICATION] = GREY | 0x5D;
    t[SDL_SCANCODE_SYSREQ] = 0x54;
    t[SDL_SCANCODE_INTERNATIONAL1] = 0x73; // Ro
    t[SDL_SCANCODE_INTERNATIONAL2] = 0x70; // Katakana/Hiragana
    t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D; // Yen
    t[SDL_SCANCODE_INTERNATIONAL4] = 0x79; // Henkan
    t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B; // Muhenkan
    t[SDL_SCANCODE_LCTRL] = 0x1D;
    t[SDL_SCANCODE_LSHIFT] = 0x2A;
    t[SDL_SCANCODE_LALT] = 0x38;
    t[SDL_SCANCODE_LGUI] = GREY | 0x5B;
    t[SDL_SCANCODE_RCTRL] = GREY | 0x1D;
    t[SDL_SCANCODE_RSHIFT] = 0x36;
    t[SDL_SCANCODE_RALT] = GREY | 0x38;
    t[SDL_SCANCODE_RGUI] = GREY | 0x5C;
    return t;
}

constexpr auto TABLE = make_table();

// The list must fit in MAX_SET1_BYTES; the longest here is Pause's six bytes.
int copy(std::initializer_list<uint8_t> bytes, uint8_t out[MAX_SET1_BYTES]) {
    int n = 0;
    for (uint8_t b : bytes) out[n++] = b;
    return n;
}

} // namespace

int set1_bytes(SDL_Scancode code, bool pressed, KeyModifiers held, uint8_t out[MAX_SET1_BYTES]) {
    if (code == SDL_SCANCODE_PAUSE) {
        // Pause sends its make and break bytes together on the press, so its release adds nothing.
        if (!pressed) return 0;
        if (held.ctrl) return copy({0xE0, 0x46, 0xE0, 0xC6}, out);
        return copy({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, out);
    }
    if (code == SDL_SCANCODE_PRINTSCREEN) {
        // Tested first, so Alt wins when Shift or Ctrl is held too.
        if (held.alt) return copy({static_cast<uint8_t>(pressed ? 0x54 : 0xD4)}, out);
        if (held.shift || held.ctrl)
            return copy({0xE0, static_cast<uint8_t>(pressed ? 0x37 : 0xB7)}, out);
        // With no modifier held, an extra left Shift goes down before the key and comes up after
        // it.
        return pressed ? copy({0xE0, 0x2A, 0xE0, 0x37}, out) : copy({0xE0, 0xB7, 0xE0, 0xAA}, out);
    }
    if (code < 0 || code >= SDL_NUM_SCANCODES || TABLE[code] == 0) return 0;
    // Right Ctrl, stored as 0x11D, gives E0 1D when pressed and E0 9D when released.
    uint8_t byte = static_cast<uint8_t>((TABLE[code] & 0x7F) | (pressed ? 0 : 0x80));
    if (TABLE[code] & GREY) return copy({0xE0, byte}, out);
    return copy({byte}, out);
}

} // namespace korvex::platform::sdl
