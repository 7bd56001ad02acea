// SDL scancodes to the set-1 bytes of a PC keyboard.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <SDL_keyboard.h>

#include "platform/sdl/sdl_keymap.h"

namespace korvex::platform::sdl {
namespace {

// For the messages: the test process does not load SDL2 itself.
std::string scancode_name(SDL_Scancode code) {
    return "scancode " + std::to_string(static_cast<int>(code));
}

std::vector<uint8_t> bytes(SDL_Scancode code, bool pressed, KeyModifiers held = {}) {
    uint8_t out[MAX_SET1_BYTES];
    int n = set1_bytes(code, pressed, held, out);
    return {out, out + n};
}

TEST(Keymap, KeysSendTheirSet1Bytes) {
    KeyModifiers none, ctrl, shift, alt;
    ctrl.ctrl = true;
    shift.shift = true;
    alt.alt = true;
    struct Case {
        SDL_Scancode code;
        bool pressed;
        KeyModifiers held;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, true, none, {0x01}},
        {SDL_SCANCODE_ESCAPE, false, none, {0x81}},
        {SDL_SCANCODE_1, true, none, {0x02}},
        {SDL_SCANCODE_0, true, none, {0x0B}},
        {SDL_SCANCODE_A, true, none, {0x1E}},
        {SDL_SCANCODE_A, false, none, {0x9E}},
        {SDL_SCANCODE_Q, true, none, {0x10}},
        {SDL_SCANCODE_Z, true, none, {0x2C}},
        {SDL_SCANCODE_M, true, none, {0x32}},
        {SDL_SCANCODE_SPACE, true, none, {0x39}},
        {SDL_SCANCODE_RETURN, true, none, {0x1C}},
        {SDL_SCANCODE_GRAVE, true, none, {0x29}},
        {SDL_SCANCODE_NONUSBACKSLASH, true, none, {0x56}},
        {SDL_SCANCODE_F1, true, none, {0x3B}},
        {SDL_SCANCODE_F10, true, none, {0x44}},
        {SDL_SCANCODE_F11, true, none, {0x57}},
        {SDL_SCANCODE_F12, false, none, {0xD8}},
        {SDL_SCANCODE_LCTRL, true, none, {0x1D}},
        {SDL_SCANCODE_LSHIFT, true, none, {0x2A}},
        {SDL_SCANCODE_RSHIFT, true, none, {0x36}},
        {SDL_SCANCODE_LALT, true, none, {0x38}},
        // Grey keys: E0h, then the code they share with the keypad or the left key.
        {SDL_SCANCODE_RCTRL, true, none, {0xE0, 0x1D}},
        {SDL_SCANCODE_RCTRL, false, none, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, true, none, {0xE0, 0x38}},
        {SDL_SCANCODE_UP, true, none, {0xE0, 0x48}},
        {SDL_SCANCODE_UP, false, none, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, true, none, {0xE0, 0x4B}},
        {SDL_SCANCODE_RIGHT, true, none, {0xE0, 0x4D}},
        {SDL_SCANCODE_DOWN, false, none, {0xE0, 0xD0}},
        {SDL_SCANCODE_INSERT, true, none, {0xE0, 0x52}},
        {SDL_SCANCODE_DELETE, true, none, {0xE0, 0x53}},
        {SDL_SCANCODE_HOME, true, none, {0xE0, 0x47}},
        {SDL_SCANCODE_PAGEDOWN, true, none, {0xE0, 0x51}},
        {SDL_SCANCODE_KP_ENTER, true, none, {0xE0, 0x1C}},
        {SDL_SCANCODE_KP_DIVIDE, true, none, {0xE0, 0x35}},
        {SDL_SCANCODE_LGUI, true, none, {0xE0, 0x5B}},
        {SDL_SCANCODE_APPLICATION, true, none, {0xE0, 0x5D}},
        // The keypad itself has no prefix.
        {SDL_SCANCODE_KP_8, true, none, {0x48}},
        {SDL_SCANCODE_KP_0, true, none, {0x52}},
        {SDL_SCANCODE_KP_5, true, none, {0x4C}},
        {SDL_SCANCODE_KP_MULTIPLY, true, none, {0x37}},
        {SDL_SCANCODE_KP_MINUS, true, none, {0x4A}},
        {SDL_SCANCODE_NUMLOCKCLEAR, true, none, {0x45}},
        // Pause sends press and release at once; Ctrl makes it Break.
        {SDL_SCANCODE_PAUSE, true, none, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {SDL_SCANCODE_PAUSE, false, none, {}},
        {SDL_SCANCODE_PAUSE, true, ctrl, {0xE0, 0x46, 0xE0, 0xC6}},
        // Print Screen with its added Shift codes; plain with Shift or Ctrl; SysRq with Alt.
        {SDL_SCANCODE_PRINTSCREEN, true, none, {0xE0, 0x2A, 0xE0, 0x37}},
        {SDL_SCANCODE_PRINTSCREEN, false, none, {0xE0, 0xB7, 0xE0, 0xAA}},
        {SDL_SCANCODE_PRINTSCREEN, true, shift, {0xE0, 0x37}},
        {SDL_SCANCODE_PRINTSCREEN, false, ctrl, {0xE0, 0xB7}},
        {SDL_SCANCODE_PRINTSCREEN, true, alt, {0x54}},
        // Keys a PC keyboard does not have.
        {SDL_SCANCODE_F13, true, none, {}},
        {SDL_SCANCODE_MUTE, true, none, {}},
        {SDL_SCANCODE_UNKNOWN, true, none, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytes(c.code, c.pressed, c.held), c.expected)
            << scancode_name(c.code) << (c.pressed ? " pressed" : " released");
}

// Over the whole table: a release is the press plus 80h on its last byte, and no two keys send
// the same bytes, except the two positions of the backslash key (US and ISO boards).
TEST(Keymap, EveryKeyHasItsOwnCodeAndAMatchingBreak) {
    std::map<uint32_t, int> owner; // the bytes, first in the high end
    int mapped = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        auto sc = static_cast<SDL_Scancode>(code);
        if (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_PRINTSCREEN) continue;
        std::vector<uint8_t> make = bytes(sc, true), brk = bytes(sc, false);
        if (make.empty()) {
            EXPECT_TRUE(brk.empty()) << scancode_name(sc);
            continue;
        }
        ++mapped;
        ASSERT_EQ(make.size(), brk.size()) << scancode_name(sc);
        EXPECT_LT(make.back(), 0x80) << scancode_name(sc);
        EXPECT_EQ(brk.back(), make.back() | 0x80) << scancode_name(sc);
        if (make.size() == 2) {
            EXPECT_EQ(make[0], 0xE0) << scancode_name(sc);
        }
        uint32_t key = 0;
        for (uint8_t b : make) key = key << 8 | b;
        auto [it, fresh] = owner.emplace(key, code);
        if (!fresh) {
            EXPECT_TRUE(it->second == SDL_SCANCODE_BACKSLASH && code == SDL_SCANCODE_NONUSHASH)
                << scancode_name(sc) << " sends the bytes of "
                << scancode_name(static_cast<SDL_Scancode>(it->second));
        }
    }
    EXPECT_GE(mapped, 101); // a full 102-key board, less Pause and Print Screen, plus extras
}

} // namespace
} // namespace korvex::platform::sdl
