// The mouse, read through the mouse service's event callback.
//
// lib_init registers mouse_event for movement and both buttons; it stores each event's position
// and buttons, and the queries only read those fields (service points, so events due are in).
// The library works in screen pixels while the service counts 640 columns in the 320x200 mode:
// every horizontal value handed to the service is doubled and the one read back halved.
// Settings that change what the pointer looks like or where it may go hide a shown pointer
// around the change, so the service never draws it half set. Without a driver only start-up's
// reset reaches the service, and the fields stay at their zeros.
#include "korvex/korvex.h"
#include "lib/core/handlers.h"
#include "lib/core/library_state.h"
#include "lib/input/mouse_steps.h"
#include "platform/machine.h"

using namespace korvex;

extern "C" {

KORVEX_API extern const uint8_t MOUSE_POINTER_DEFAULT[64] = {
    // Screen (AND) mask, rows 0 to 15.
    0xFF, 0x3F, 0xFF, 0x1F, 0xFF, 0x0F, 0xFF, 0x07, 0xFF, 0x03, 0xFF, 0x01, 0xFF, 0x00, 0x7F, 0x00,
    0x3F, 0x00, 0x7F, 0x00, 0xFF, 0x0F, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    // Pointer (XOR) mask, rows 0 to 15.
    0x00, 0x00, 0x00, 0x40, 0x00, 0x60, 0x00, 0x70, 0x00, 0x78, 0x00, 0x7C, 0x00, 0x7E, 0x00, 0x7F,
    0x80, 0x7F, 0x00, 0x70, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // extern "C"

namespace {

MouseState& ms() {
    return state.mouse;
}
platform::Mouse& driver() {
    return platform::machine().mouse;
}
bool found() {
    return ms().mouse_found == 1;
}

int16_t doubled(int16_t v) {
    return static_cast<int16_t>(v * 2);
}

// Runs a change of the pointer with a shown pointer hidden around it; mouse_visible stays.
template <typename Change> void while_hidden(Change change) {
    bool shown = ms().mouse_visible == 1;
    if (shown) driver().hide();
    change();
    if (shown) driver().show();
}

void mode_settings() {
    platform::Mouse& m = driver();
    m.set_horizontal_range(0, 639);
    m.set_vertical_range(0, 199);
    m.set_shape(0, 0, MOUSE_POINTER_DEFAULT);
    m.set_ratio(8, 16);
}

} // namespace

namespace korvex {

void mouse_startup() {
    platform::Mouse& m = driver();
    // A driver that no longer answers is not kept as found from an earlier start.
    ms().mouse_found = 0;
    if (m.reset() == 0) return;
    // 1Fh: movement, left pressed, left released, right pressed, right released.
    m.set_event_callback(0x1F, handler_address(LibraryHandler::mouse_event));
    ms().mouse_found = 1;
}

void mouse_shutdown() {
    if (!found()) return;
    // Hidden through mouse_hide, so mouse_visible agrees with the pointer that the next
    // lib_init's reset leaves hidden.
    mouse_hide();
    driver().set_event_callback(0, 0);
}

void mouse_mode_setup() {
    if (found()) mode_settings();
}

} // namespace korvex

extern "C" {

KORVEX_API int16_t mouse_present(void) {
    return found() ? -1 : 0;
}

KORVEX_API int16_t mouse_x(void) {
    platform::service();
    return static_cast<int16_t>(static_cast<uint16_t>(ms().raw_mouse_x) >> 1);
}

KORVEX_API int16_t mouse_y(void) {
    platform::service();
    return ms().raw_mouse_y;
}

KORVEX_API int16_t mouse_left(void) {
    platform::service();
    return (ms().mouse_buttons & 0x01) ? -1 : 0;
}

KORVEX_API int16_t mouse_right(void) {
    platform::service();
    return (ms().mouse_buttons & 0x02) ? -1 : 0;
}

KORVEX_API void mouse_move(int16_t x, int16_t y) {
    if (!found()) return;
    // Stored first, so the queries answer the new place before the service reports anything.
    ms().raw_mouse_x = doubled(x);
    ms().raw_mouse_y = y;
    driver().set_position(doubled(x), y);
}

KORVEX_API void mouse_show(void) {
    if (!found() || ms().mouse_visible == 1) return;
    driver().show();
    ms().mouse_visible = 1;
}

KORVEX_API void mouse_hide(void) {
    if (!found() || ms().mouse_visible == 0) return;
    driver().hide();
    ms().mouse_visible = 0;
}

KORVEX_API void mouse_range(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!found()) return;
    while_hidden([&] {
        driver().set_horizontal_range(doubled(x1), doubled(x2));
        driver().set_vertical_range(y1, y2);
    });
}

KORVEX_API void mouse_shape(int16_t hot_x, int16_t hot_y, const uint8_t masks[64]) {
    if (!found() || masks == nullptr) return;
    while_hidden([&] { driver().set_shape(doubled(hot_x), hot_y, masks); });
}

KORVEX_API void mouse_speed(int16_t horizontal, int16_t vertical) {
    if (!found()) return;
    driver().set_ratio(static_cast<uint16_t>(static_cast<uint16_t>(horizontal) >> 1),
                       static_cast<uint16_t>(vertical));
}

KORVEX_API void mouse_reset(void) {
    if (!found()) return;
    while_hidden(mode_settings);
}

KORVEX_API void mouse_event(int16_t x, int16_t y, int16_t buttons) {
    ms().raw_mouse_x = x;
    ms().raw_mouse_y = y;
    ms().mouse_buttons = static_cast<uint8_t>(buttons);
}

} // extern "C"
