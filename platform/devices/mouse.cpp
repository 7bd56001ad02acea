/*
 * Models a mouse driver: service calls set the pointer's range, shape and callback, and queued
 * events move it or change its buttons. Scripted events go through the scheduler and window events
 * through the fed queue, which delays early releases; both reach receive(), which updates the
 * state and then report(), which enters the program's callback if its mask selects the change.
 * When a service call itself shifts the pointer, the report is only marked, and deliver_report()
 * makes it later. With no mouse present, the calls and events leave the state alone.
 */
#include "platform/devices/mouse.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/machine.h"

namespace korvex::platform {

namespace {

// The driver's own arrow, shown until a program sets a shape of its own.
constexpr uint16_t DRIVER_SCREEN_MASK[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                             0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
                                             0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr uint16_t DRIVER_POINTER_MASK[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                              0x7E00, 0x7F00, 0x7F80, 0x7FC0, 0x7C00, 0x4600,
                                              0x0600, 0x0300, 0x0300, 0x0000};

// Masks are stored low byte first, so bytes FFh 3Fh give 3FFFh.
uint16_t word_at(const uint8_t* bytes, int i) {
    return static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

} // namespace

Mouse::Mouse(InterruptController& interrupts, Scheduler& scheduler, bool present)
    : interrupts_(interrupts), scheduler_(scheduler), present_(present),
      fed_(
          scheduler, EventSource::mouse,
          [this](const auto& waiting, const FedMoment& now) {
              return fed_until(waiting.front().item, now);
          },
          [this](const Pending& p, const FedMoment& now) { fed_give(p, now); }) {
    restore_defaults(); // as the driver stands after loading
}

// Button state is not touched here, so a button held across a reset is still down afterwards.
void Mouse::restore_defaults() {
    // (0, 0) rather than the middle: a program that keeps the callback's fields starts there
    // too, so the pointer and the program agree before the first event.
    x_ = 0;
    y_ = 0;
    // One show() brings this to 0.
    counter_ = -1;
    x_min_ = 0;
    x_max_ = MOUSE_X_LIMIT;
    y_min_ = 0;
    y_max_ = MOUSE_Y_LIMIT;
    hot_x_ = 0;
    hot_y_ = 0;
    // Bytes 0-31 hold the screen mask and 32-63 the pointer mask, one word a row, the layout that
    // set_shape() takes and pointer_image() reads.
    for (int i = 0; i < 16; ++i) {
        masks_[2 * i] = static_cast<uint8_t>(DRIVER_SCREEN_MASK[i]);
        masks_[2 * i + 1] = static_cast<uint8_t>(DRIVER_SCREEN_MASK[i] >> 8);
        masks_[32 + 2 * i] = static_cast<uint8_t>(DRIVER_POINTER_MASK[i]);
        masks_[32 + 2 * i + 1] = static_cast<uint8_t>(DRIVER_POINTER_MASK[i] >> 8);
    }
    ratio_x_ = 8;
    ratio_y_ = 16;
    // A reset drops the callback, so a program has to install it again to get events.
    event_mask_ = 0;
    callback_ = 0;
    report_due_ = false;
}

void Mouse::calls_reset() {
    std::fill(std::begin(calls_), std::end(calls_), 0u);
}

uint16_t Mouse::reset() {
    // Runs before the test of present_, so calls made without a mouse pass through count() too.
    count(0x00);
    if (!present_) return 0;
    restore_defaults();
    return 0xFFFF;
}

void Mouse::show() {
    count(0x01);
    // Stops at 0, so spare shows are not saved up, while hides are: after two hides from 0 the
    // counter is -2 and two shows are needed.
    if (present_ && counter_ < 0) ++counter_;
}

void Mouse::hide() {
    count(0x02);
    // The lower bound keeps the counter from overflowing.
    if (present_ && counter_ > INT16_MIN) --counter_;
}

void Mouse::set_position(int16_t x, int16_t y) {
    count(0x04);
    if (!present_) return;
    move_to(x, y);
    // The program knows the position it asked for, so a report is due only when the range changed
    // it: asking for 150 in a range of 0 to 100 leaves 100.
    if (x_ != x || y_ != y) {
        report_due_ = true;
        service_due.store(true);
    }
}

void Mouse::set_horizontal_range(int16_t min, int16_t max) {
    count(0x07);
    if (!present_) return;
    // std::clamp in move_to() needs min <= max, so a reversed pair is swapped first.
    if (min > max) std::swap(min, max);
    x_min_ = min;
    x_max_ = max;
    // A narrower range can push the pointer: at 50, a new range of 100 to 200 moves it to 100.
    if (move_to(x_, y_)) {
        report_due_ = true;
        service_due.store(true);
    }
}

void Mouse::set_vertical_range(int16_t min, int16_t max) {
    count(0x08);
    if (!present_) return;
    if (min > max) std::swap(min, max);
    y_min_ = min;
    y_max_ = max;
    if (move_to(x_, y_)) {
        report_due_ = true;
        service_due.store(true);
    }
}

void Mouse::set_shape(int16_t hot_x, int16_t hot_y, const uint8_t masks[64]) {
    count(0x09);
    // Null masks leave both the old shape and the old hot spot in place.
    if (!present_ || masks == nullptr) return;
    hot_x_ = hot_x;
    hot_y_ = hot_y;
    std::memcpy(masks_, masks, sizeof masks_);
}

void Mouse::set_event_callback(uint16_t mask, FarAddress callback) {
    count(0x0C);
    if (!present_) return;
    event_mask_ = mask;
    callback_ = callback;
}

void Mouse::set_ratio(uint16_t horizontal, uint16_t vertical) {
    count(0x0F);
    if (!present_) return;
    ratio_x_ = horizontal;
    ratio_y_ = vertical;
}

void Mouse::queue(const Pending& p) {
    // The event is captured by value, because p may be gone when the scheduler runs it.
    scheduler_.queue(p.due_ns, EventSource::mouse, [this, p] { receive(p); });
}

void Mouse::receive(const Pending& p) {
    if (!present_) return; // nobody reads the mouse
    // The state changes before report() enters the callback, which therefore sees the new position
    // and buttons.
    report(p.is_position ? move_to(p.x, p.y) : press_buttons(p.buttons));
}

void Mouse::queue_position(int16_t x, int16_t y, uint64_t due_ns) {
    queue(Pending{due_ns, true, x, y, 0});
}

void Mouse::queue_buttons(uint8_t bits, uint64_t due_ns) {
    // Holds the buttons as they will be after the last queued event, not as they are now.
    // queue_button() builds on it: left down, right down, left up queues 1, 3, 2 even before the
    // first has run.
    queued_buttons_ = bits & 0x03;
    queue(Pending{due_ns, false, 0, 0, queued_buttons_});
}

void Mouse::queue_button(int button, bool pressed, uint64_t due_ns) {
    if (button != 0 && button != 1) return;
    uint8_t bit = static_cast<uint8_t>(1 << button);
    queue_buttons(static_cast<uint8_t>(pressed ? queued_buttons_ | bit : queued_buttons_ & ~bit),
                  due_ns);
}

void Mouse::feed_position(int16_t x, int16_t y, uint64_t due_ns) {
    fed_.push(Pending{due_ns, true, x, y, 0}, due_ns);
}

void Mouse::feed_buttons(uint8_t bits, uint64_t due_ns) {
    queued_buttons_ = bits & 0x03;
    fed_.push(Pending{due_ns, false, 0, 0, queued_buttons_}, due_ns);
}

// A release waits until every button it lets go has been held long enough. Going from 3 to 2
// releases only bit 0, so only the left button's press moment matters.
uint64_t Mouse::fed_until(const Pending& next, const FedMoment& now) const {
    uint64_t until = now.program_ns;
    if (next.is_position) return until;
    uint8_t released = buttons_ & ~next.buttons;
    for (int b = 0; b < 2; ++b)
        if ((released >> b & 1) && fed_down_[b])
            until = std::max(until, held_until(fed_pressed_at_[b], now));
    return until;
}

void Mouse::fed_give(const Pending& p, const FedMoment& now) {
    // Taken before receive() overwrites buttons_, so that a new press can be told from a button
    // already down.
    uint8_t before = buttons_;
    receive(p);
    for (int b = 0; b < 2; ++b) {
        bool was = before >> b & 1, is = buttons_ >> b & 1;
        if (is && !was) fed_pressed_at_[b] = now;
        fed_down_[b] = is;
    }
}

void Mouse::deliver_report() {
    if (!report_due_) return;
    // Cleared before the callback runs, so a position call made inside it can mark another report
    // without losing it.
    report_due_ = false;
    report(mouse_event_bit::moved);
}

void Mouse::clear() {
    scheduler_.clear(EventSource::mouse);
    fed_.clear();
    // The dropped events will not happen, so the next queue_button() must start from the real
    // buttons.
    queued_buttons_ = buttons_;
    report_due_ = false;
}

// The answer depends on the clamped position, so pushing on against an edge reports no movement.
uint16_t Mouse::move_to(int16_t x, int16_t y) {
    int16_t nx = std::clamp(x, x_min_, x_max_);
    int16_t ny = std::clamp(y, y_min_, y_max_);
    bool moved = nx != x_ || ny != y_;
    x_ = nx;
    y_ = ny;
    return moved ? mouse_event_bit::moved : 0;
}

// One event may carry several changes: from 1 to 2, the left button is released and the right one
// pressed in the same answer.
uint16_t Mouse::press_buttons(uint8_t bits) {
    uint8_t down = bits & ~buttons_;
    uint8_t up = buttons_ & ~bits;
    buttons_ = bits;
    uint16_t conditions = 0;
    if (down & 0x01) conditions |= mouse_event_bit::left_pressed;
    if (up & 0x01) conditions |= mouse_event_bit::left_released;
    if (down & 0x02) conditions |= mouse_event_bit::right_pressed;
    if (up & 0x02) conditions |= mouse_event_bit::right_released;
    return conditions;
}

void Mouse::report(uint16_t conditions) {
    uint16_t selected = conditions & event_mask_;
    if (!present_ || callback_ == 0 || selected == 0) return;
    // Filled before the call, so that the callback finds the values of its own event.
    registers_ = Registers{selected, buttons_, x_, y_};
    interrupts_.call(callback_);
}

Mouse::PointerImage Mouse::pointer_image() const {
    PointerImage image;
    image.visible = pointer_visible();
    // The hot spot is taken off before halving, so it is in the same units as x_: x 100 with hot
    // spot 4 gives column 48. Near the left or top edge the result can be negative.
    image.left = static_cast<int16_t>((x_ - hot_x_) >> 1);
    image.top = static_cast<int16_t>(y_ - hot_y_);
    for (int i = 0; i < 16; ++i) {
        image.screen_mask[i] = word_at(masks_, i);
        image.pointer_mask[i] = word_at(masks_, 16 + i);
    }
    return image;
}

} // namespace korvex::platform
