// The joystick poll: both sticks of the game port, read once.
//
// Each axis is timed by counting port reads while its one-shot runs, so a count is the number
// of the last read that still saw the axis bit at 1 (the model's scale:
// platform/devices/game_port.h). A stick whose bits do not both fall within 65,535 reads is not
// there: its presence flag is left as it was, and its counts end at 65,534.
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

constexpr uint16_t POLL_LIMIT = 65535;

JoystickState& js() {
    return state.joystick;
}

void poll_stick(platform::GamePort& port, int s) {
    const uint8_t* mask = js().joystick_mask[s];
    port.port201_write(0);
    uint8_t bits = port.port201_read();
    js().joystick_button1[s] = (bits & mask[2]) == 0 ? 1 : 0;
    js().joystick_button2[s] = (bits & mask[3]) == 0 ? 1 : 0;

    port.port201_write(0);
    uint16_t count = 0;
    for (;;) {
        bits = port.port201_read();
        if (bits & mask[0]) js().joystick_x[s] = count;
        if (bits & mask[1]) js().joystick_y[s] = count;
        if (++count == POLL_LIMIT) return;
        if ((bits & (mask[0] | mask[1])) == 0) break;
    }
    js().joystick_present[s] = 1;
}

int16_t yes_no(uint8_t field) {
    return field ? -1 : 0;
}

bool stick_valid(int16_t stick) {
    return stick == 0 || stick == 1;
}

} // namespace

extern "C" {

KORVEX_API void joystick_poll(void) {
    // The controllers' latest positions come in first; from here on nothing interrupts the
    // poll (events wait for the next service point), as with interrupts disabled.
    platform::service();
    platform::GamePort& port = platform::machine().game_port;
    poll_stick(port, 0);
    poll_stick(port, 1);
}

KORVEX_API int16_t joystick_present(int16_t stick) {
    return stick_valid(stick) ? yes_no(js().joystick_present[stick]) : 0;
}

KORVEX_API uint16_t joystick_x(int16_t stick) {
    return stick_valid(stick) ? js().joystick_x[stick] : 0;
}

KORVEX_API uint16_t joystick_y(int16_t stick) {
    return stick_valid(stick) ? js().joystick_y[stick] : 0;
}

KORVEX_API int16_t joystick_button1(int16_t stick) {
    return stick_valid(stick) ? yes_no(js().joystick_button1[stick]) : 0;
}

KORVEX_API int16_t joystick_button2(int16_t stick) {
    return stick_valid(stick) ? yes_no(js().joystick_button2[stick]) : 0;
}

} // extern "C"
