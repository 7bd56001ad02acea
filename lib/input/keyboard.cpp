// The keyboard handler and the key table.
//
// The handler replaces the system's: every byte the keyboard sends sets or clears one entry of
// key_state (make code sets, break code clears), so several keys can be held at once and
// nothing is buffered. Prefix bytes are not special: E0h clears entry 60h, E1h entry 61h, and
// the byte after a prefix updates its ordinary entry, so grey keys share the keypad's entries.
#include "korvex/korvex.h"
#include "lib/core/handlers.h"
#include "lib/core/library_state.h"
#include "lib/input/keyboard_steps.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

KeyboardState& kb() {
    return state.keyboard;
}

void wait_for_input() {
    platform::machine().idle(platform::WaitFor::input, UINT64_MAX);
}

void wait_until_released(int code) {
    platform::service();
    while (kb().key_state[code] != 0) wait_for_input();
}

} // namespace

namespace korvex {

void keyboard_shutdown() {
    if (kb().keyboard_installed == 0) return;
    platform::Machine& pc = platform::machine();
    pc.interrupts.vector_set(
        platform::vec::keyboard,
        platform::far_address(kb().saved_keyboard_vector[0], kb().saved_keyboard_vector[1]));
    pc.keyboard.set_bios_flags(kb().saved_shift_state);
    kb().keyboard_installed = 0;
}

} // namespace korvex

extern "C" {

KORVEX_API void keyboard_install(void) {
    if (kb().keyboard_installed == 1) return;
    platform::Machine& pc = platform::machine();
    kb().saved_shift_state = pc.keyboard.bios_flags() & 0x70;
    platform::FarAddress old = pc.interrupts.vector_get(platform::vec::keyboard);
    kb().saved_keyboard_vector[0] = static_cast<uint16_t>(old >> 16);
    kb().saved_keyboard_vector[1] = static_cast<uint16_t>(old);
    pc.interrupts.vector_set(platform::vec::keyboard, handler_address(LibraryHandler::keyboard));
    kb().keyboard_installed = 1;
}

KORVEX_API void keyboard_remove(void) {
    if (kb().keyboard_installed == 0) return;
    keyboard_shutdown();
    for (auto& entry : kb().key_state) entry = 0;
}

KORVEX_API void keyboard_interrupt(void) {
    platform::Machine& pc = platform::machine();
    uint8_t byte = pc.keyboard.port60_read();
    if (byte & 0x80)
        kb().key_state[byte & 0x7F] = 0;
    else
        kb().key_state[byte] = 1;
    uint8_t control = pc.keyboard.port61_read();
    pc.keyboard.port61_write(control | 0x80);
    pc.interrupts.port20_write(0x20);
}

KORVEX_API int16_t key_down(int16_t code) {
    platform::service();
    if (code < 0 || code > 127) return 0;
    return kb().key_state[code] ? -1 : 0;
}

KORVEX_API int16_t key_wait(void) {
    if (kb().keyboard_installed != 1) return -1;
    platform::service();
    for (;;) {
        for (int c = 0; c < 128; ++c) {
            if (kb().key_state[c] == 1) {
                wait_until_released(c);
                return static_cast<int16_t>(c);
            }
        }
        wait_for_input();
    }
}

// Codes other than -1 and 0..127 name no key and return at once.
KORVEX_API void key_wait_for(int16_t code) {
    if (kb().keyboard_installed != 1) return;
    if (code == -1) {
        key_wait();
        return;
    }
    if (code < 0 || code > 127) return;
    platform::service();
    while (kb().key_state[code] != 1) wait_for_input();
    wait_until_released(code);
}

KORVEX_API uint8_t key_read(void) {
    platform::service();
    for (int c = 0; c < 128; ++c) {
        if (c == 0x2A || c == 0x36 || kb().key_state[c] != 1) continue;
        int shifted = kb().key_state[0x2A] | kb().key_state[0x36];
        wait_until_released(c);
        return key_char(static_cast<int16_t>(c), static_cast<int16_t>(shifted));
    }
    return 0;
}

} // extern "C"
