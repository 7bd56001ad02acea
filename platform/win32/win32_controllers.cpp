#include "platform/win32/win32_controllers.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <xinput.h>

#include "platform/host/library.h"

namespace korvex::platform::win32 {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

GetState xinput_get_state = nullptr;

bool read_xinput(int slot, XInputPad& pad, void*) {
    XINPUT_STATE state{};
    if (xinput_get_state(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) {
        pad = XInputPad{};
        return false;
    }
    const XINPUT_GAMEPAD& g = state.Gamepad;
    pad.connected = true;
    pad.buttons = g.wButtons;
    pad.left_x = g.sThumbLX;
    pad.left_y = g.sThumbLY;
    pad.right_x = g.sThumbRX;
    pad.right_y = g.sThumbRY;
    return true;
}

// Once per process: the library stays loaded, as the function's address is kept.
bool load_xinput(std::string& error) {
    static host::SharedLibrary library;
    static std::string why;
    static const bool loaded = [] {
        if (!library.open({"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}, why)) return false;
        xinput_get_state = reinterpret_cast<GetState>(library.symbol("XInputGetState"));
        if (!xinput_get_state) why = "XInput has no XInputGetState";
        return xinput_get_state != nullptr;
    }();
    if (!loaded) error = "XInput cannot be loaded: " + why;
    return loaded;
}

} // namespace

std::unique_ptr<Controllers> Controllers::open(TimePoint epoch, std::string& error) {
    if (!load_xinput(error)) return nullptr;
    auto c = open_with(epoch, read_xinput, nullptr);
    if (!c) error = "no thread to read them on";
    return c;
}

std::unique_ptr<Controllers> Controllers::open_with(TimePoint epoch, ReadSlot read, void* context) {
    std::unique_ptr<Controllers> c(new Controllers(epoch, read, context));
    // Before the thread: the pads already there are the first changes.
    c->scan(c->sticks_.now_ns());
    if (!c->sticks_.start([self = c.get()] {
            while (self->sticks_.pause(POLL_NS)) self->scan(self->sticks_.now_ns());
        }))
        return nullptr; // no thread to read them on
    return c;
}

Controllers::~Controllers() {
    sticks_.stop();
}

// One look at the slots; a stick that reads differently from what was handed over last is
// handed over again.
void Controllers::scan(uint64_t now) {
    for (int s = 0; s < XINPUT_SLOTS; ++s) {
        if (!slots_[s].connected && now < empty_until_[s]) continue;
        if (!read_(s, slots_[s], context_)) {
            slots_[s] = XInputPad{};
            empty_until_[s] = now + EMPTY_POLL_NS;
        }
    }
    PadReading readings[2];
    places_.update(slots_, readings);
    JoystickInput sticks[2];
    sticks_from_pads(readings[0], readings[1], sticks);
    sticks_.publish(sticks, now);
}

} // namespace korvex::platform::win32
