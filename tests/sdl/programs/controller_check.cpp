// korvex-controller-check none|pad|joystick: the SDL backend started and stopped with no game
// controller, or with SDL's virtual joystick standing in for a game controller (pad) or for a
// plain joystick, for tests/sdl/controller_xvfb_check.sh.
//
// With a controller, the virtual device is attached before the library starts, so lib_init's
// poll must find it; then its sticks and buttons are moved and a second device is plugged in
// and pulled out again while the window is shown, and each step waits (at most 5 s) until
// joystick_poll reports what the mapping says. Lines on stdout: "ok: ..." or "FAIL: ..." per
// step, then "closed"; exit status 0 when every step passed.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "korvex/korvex.h"

namespace {

int failures = 0;

void report(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Polls (and lets retraces pass) until the condition holds or 5 s are over.
bool eventually(const std::function<bool()>& holds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        joystick_poll();
        if (holds()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        retrace_wait(1);
    }
}

bool stick_is(int16_t s, uint16_t x, uint16_t y, int16_t b1, int16_t b2) {
    return joystick_present(s) == -1 && joystick_x(s) == x && joystick_y(s) == y &&
           joystick_button1(s) == b1 && joystick_button2(s) == b2;
}

bool unplugged(int16_t s) {
    return joystick_x(s) == 65534 && joystick_y(s) == 65534 && joystick_button1(s) == 0;
}

struct Virtual {
    int index = -1;
    SDL_Joystick* handle = nullptr;
};

Virtual attach(bool pad) {
    Virtual v;
    v.index = SDL_JoystickAttachVirtual(
        pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN,
        pad ? SDL_CONTROLLER_AXIS_MAX : 4, pad ? SDL_CONTROLLER_BUTTON_MAX : 4, 0);
    if (v.index >= 0) v.handle = SDL_JoystickOpen(v.index);
    return v;
}

void detach(Virtual& v) {
    SDL_JoystickID id = SDL_JoystickInstanceID(v.handle);
    SDL_JoystickClose(v.handle);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    v = Virtual{};
}

// A pad's axes and buttons are numbered as SDL's game controller numbers them, and the plain
// joystick's as the fallback reads them: both put stick A's axes at 0 and 1, B's at 2 and 3,
// and buttons A, B, X, Y at 0 to 3.
void set(Virtual& v, int16_t lx, int16_t ly, int16_t rx, int16_t ry, uint8_t buttons) {
    const int16_t axes[4] = {lx, ly, rx, ry};
    for (int i = 0; i < 4; ++i) SDL_JoystickSetVirtualAxis(v.handle, i, axes[i]);
    for (int i = 0; i < 4; ++i) SDL_JoystickSetVirtualButton(v.handle, i, (buttons >> i) & 1);
}

} // namespace

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "none";
    bool with = std::strcmp(kind, "none") != 0;
    bool pad = std::strcmp(kind, "pad") == 0;
    Virtual first;
    if (with) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            std::printf("FAIL: SDL's joysticks: %s\n", SDL_GetError());
            return 1;
        }
        first = attach(pad);
        if (!first.handle) {
            std::printf("FAIL: no virtual joystick: %s\n", SDL_GetError());
            return 1;
        }
        report(SDL_IsGameController(first.index) == (pad ? SDL_TRUE : SDL_FALSE),
               pad ? "the virtual pad is a game controller" : "the virtual joystick is not");
        set(first, -32768, 32767, 0, 0, 0b0001);
        SDL_JoystickUpdate();
    }
    if (lib_init(0, 0, 0) != 0) return 1;
    if (!with) {
        report(joystick_present(0) == 0 && joystick_present(1) == 0,
               "no controller: neither stick is present after start-up");
        vga_init();
        for (int i = 0; i < 10; ++i) retrace_wait(1);
        joystick_poll();
        report(unplugged(0) && unplugged(1), "no controller: both sticks stay unconnected");
    } else {
        report(stick_is(0, 79, 799, -1, 0), "lib_init's poll finds stick A: left-down, button 1");
        report(stick_is(1, 439, 439, 0, 0), "one controller gives stick B its right half");
        vga_init();
        set(first, 32767, -32768, 32767, -16384, 0b1110);
        report(
            eventually([] { return stick_is(0, 799, 79, 0, -1) && stick_is(1, 799, 259, -1, -1); }),
            "moving the sticks and pressing B, X and Y reaches the poll");
        Virtual second = attach(pad);
        if (second.handle) set(second, 0, 32767, 0, 0, 0b0001);
        report(second.handle && eventually([] { return stick_is(1, 439, 799, -1, 0); }),
               "a second controller plugged in becomes stick B");
        if (second.handle) detach(second);
        report(eventually([] { return stick_is(1, 799, 259, -1, -1); }),
               "pulled out again, stick B is the first controller's right half");
        detach(first);
        report(eventually([] { return unplugged(0) && unplugged(1); }),
               "with the controller pulled out both sticks are unconnected");
        report(joystick_present(0) == -1, "stick A stays marked present");
    }
    timer_set(1000);
    for (int i = 0; i < 50;)
        if (timer_tick()) ++i;
    lib_close();
    std::printf("closed\n");
    return failures == 0 ? 0 : 1;
}
