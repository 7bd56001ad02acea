// A window's pointer as the mouse service's: screen pixels and button events in, timed positions
// and button states out, for Mouse::queue_position / queue_buttons.
//
// Positions are absolute, so the service's pointer sits under the host pointer: screen pixel
// (x, y) is service position (2x, y), which the service clamps into the program's ranges. A
// position equal to the last one sent is dropped. Only the left and right buttons exist for the
// service; losing the focus releases the buttons still held, so none sticks.
//
// A button is held at least MIN_HOLD_NS, as keys are: a click that lasts no time (a synthetic
// one, or press and release fetched together) still shows in a program that reads mouse_left
// once a frame. What follows a held-back release waits for it, so everything stays in order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/key_feed.h"

namespace korvex::platform {

struct MouseInput {
    uint64_t due_ns;
    bool is_position;
    int16_t x, y;    // position, service units
    uint8_t buttons; // button state: bit 0 left, bit 1 right
};

class PointerFeed {
  public:
    enum class Button : uint8_t { left, right, other };
    static constexpr uint64_t MIN_HOLD_NS = KeyFeed::MIN_HOLD_NS;

    // The pointer is over screen pixel (x, y) (already clamped onto the screen).
    void moved(int x, int y, uint64_t now_ns, std::vector<MouseInput>& out);
    void button(Button which, bool pressed, uint64_t now_ns, std::vector<MouseInput>& out);
    // The window lost the focus: release every button still held.
    void focus_lost(uint64_t now_ns, std::vector<MouseInput>& out);
    // Whether any button is held (a window keeps the pointer captured meanwhile).
    bool any_held() const { return buttons_ != 0; }

  private:
    void send_buttons(uint8_t buttons, uint64_t due_ns, std::vector<MouseInput>& out);

    int x_ = -1, y_ = -1; // the last position sent, screen pixels; none yet
    uint8_t buttons_ = 0;
    uint64_t pressed_at_[2] = {};
    uint64_t last_due_ = 0;
};

} // namespace korvex::platform
