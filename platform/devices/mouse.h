// Mouse service (the driver behind interrupt 33h) and the two-button mouse it reads.
//
//   function  service            what the model does
//   0         reset and detect   present: answers FFFFh (2 buttons); pointer hidden (counter -1)
//                                at (0, 0), ranges 0-639 and 0-199, the arrow with hot spot
//                                (0, 0), ratio 8 / 16, no event callback. Absent: answers 0
//   1         show pointer       visibility counter + 1, never above 0; drawn while it is 0
//   2         hide pointer       visibility counter - 1
//   4         set position       CX, DX, clamped into the ranges
//   7 / 8     x / y range        CX min, DX max (exchanged when min > max); the pointer is
//                                clamped into the new range
//   9         pointer shape      BX, CX hot spot; ES:DX 16 words screen (AND) mask, then 16
//                                words pointer (XOR) mask, one word per row, bit 15 leftmost
//   0Ch       event callback     CX event mask, ES:DX far address; mask 0 or address 0: none
//   0Fh       ratio              CX, DX counts of movement per 8 positions
//
//   event mask and condition bits: 0 moved, 1 left pressed, 2 left released,
//                                  3 right pressed, 4 right released
//   callback registers:            AX conditions, BX buttons (bit 0 left, bit 1 right), CX x, DX y
//
// Units are the service's in the 320x200x256 mode: x 0-639 (two per screen pixel), y 0-199.
// Backends queue absolute positions in those units and button states, each with the moment it
// is due, as events of the machine's scheduler; each, when it runs, is clamped into the ranges and
// calls the callback once when its conditions meet the mask. When the service itself
// moves the pointer away from where it was asked to be (a position outside the ranges, a range
// that no longer holds the pointer) it reports the move as an event at the next service point,
// so a program that keeps the callback's fields sees where the pointer really is.
//
// With the driver absent every function is counted and does nothing, and queued input is lost.
// The pointer is never drawn here: a backend reads pointer_image() and draws it over the frame
// it shows, never into display memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/devices/fed_queue.h"
#include "platform/devices/interrupts.h"
#include "platform/scheduler.h"

namespace korvex::platform {

namespace mouse_event_bit {
constexpr uint16_t moved = 0x01;
constexpr uint16_t left_pressed = 0x02;
constexpr uint16_t left_released = 0x04;
constexpr uint16_t right_pressed = 0x08;
constexpr uint16_t right_released = 0x10;
} // namespace mouse_event_bit

constexpr int16_t MOUSE_X_LIMIT = 639; // the service's last column in mode 13h
constexpr int16_t MOUSE_Y_LIMIT = 199;

class Mouse {
  public:
    Mouse(InterruptController& interrupts, Scheduler& scheduler, bool present);

    // The driver is there (answers function 0) or not; takes effect at the next call.
    bool present() const { return present_; }
    void set_present(bool present) { present_ = present; }

    // ---- Service functions ----
    uint16_t reset();                                                      // 0: FFFFh or 0
    void show();                                                           // 1
    void hide();                                                           // 2
    void set_position(int16_t x, int16_t y);                               // 4
    void set_horizontal_range(int16_t min, int16_t max);                   // 7
    void set_vertical_range(int16_t min, int16_t max);                     // 8
    void set_shape(int16_t hot_x, int16_t hot_y, const uint8_t masks[64]); // 9
    void set_event_callback(uint16_t mask, FarAddress callback);           // 0Ch
    void set_ratio(uint16_t horizontal, uint16_t vertical);                // 0Fh

    // Calls made since the last calls_reset, present or not, by function number.
    uint32_t calls(uint16_t function) const { return function < 16 ? calls_[function] : 0; }
    void calls_reset();

    // What the callback finds in its registers while it runs.
    struct Registers {
        uint16_t conditions = 0; // AX
        uint16_t buttons = 0;    // BX
        int16_t x = 0;           // CX
        int16_t y = 0;           // DX
    };
    const Registers& callback_registers() const { return registers_; }

    // ---- Input from backends and controls ----
    // An absolute position in the service's units; clamped into the ranges when delivered.
    void queue_position(int16_t x, int16_t y, uint64_t due_ns);
    // The state of both buttons (bit 0 left, bit 1 right; other bits are dropped).
    void queue_buttons(uint8_t bits, uint64_t due_ns);
    // One button (0 left, 1 right) pressed or released, after whatever is queued already.
    void queue_button(int button, bool pressed, uint64_t due_ns);
    // A window's input, in the order it came: as queue_position and queue_buttons, and a
    // button's release also waits until the button has been down INPUT_MIN_HOLD_NS from when
    // its press was given out, with what came after it (fed_queue.h).
    void feed_position(int16_t x, int16_t y, uint64_t due_ns);
    void feed_buttons(uint8_t bits, uint64_t due_ns);

    bool pending() const { return pending_count() != 0; }
    size_t pending_count() const {
        return scheduler_.pending(EventSource::mouse) - fed_.scheduled() + fed_.size() +
               (report_due_ ? 1 : 0);
    }
    // Earliest moment something is due: 0 while the service owes a report of its own move.
    uint64_t next_due() const { return report_due_ ? 0 : scheduler_.next_due(EventSource::mouse); }
    // Makes the report the service owes, if any. Once per service point: a report that the
    // callback itself causes waits for the next one.
    void deliver_report();
    // Drops the queued input and any report owed.
    void clear();

    // ---- State, for backends and controls ----
    int16_t x() const { return x_; }
    int16_t y() const { return y_; }
    uint8_t buttons() const { return buttons_; }
    int16_t visibility_counter() const { return counter_; }
    bool pointer_visible() const { return present_ && counter_ == 0; }
    int16_t x_min() const { return x_min_; }
    int16_t x_max() const { return x_max_; }
    int16_t y_min() const { return y_min_; }
    int16_t y_max() const { return y_max_; }
    int16_t hot_x() const { return hot_x_; }
    int16_t hot_y() const { return hot_y_; }
    const uint8_t* masks() const { return masks_; } // the 64 bytes as function 9 took them
    uint16_t ratio_x() const { return ratio_x_; }
    uint16_t ratio_y() const { return ratio_y_; }
    uint16_t event_mask() const { return event_mask_; }
    FarAddress callback() const { return callback_; }

    // The pointer as a backend draws it over the shown 320x200 frame: 16 rows of 16 pixels from
    // (left, top) in screen pixels, the column of a service x being x / 2. Each pixel is kept
    // where its screen-mask bit is 1 and made colour 0 where it is 0, then inverted where its
    // pointer-mask bit is 1 (what inverting means is the backend's: the window XORs the palette
    // index with 0Fh, see pointer_pixels.h). Bit 15 of a row's word is the leftmost column;
    // parts off the screen are not drawn.
    struct PointerImage {
        bool visible = false;
        int16_t left = 0, top = 0;
        uint16_t screen_mask[16] = {};
        uint16_t pointer_mask[16] = {};
    };
    PointerImage pointer_image() const;

  private:
    struct Pending {
        uint64_t due_ns;
        bool is_position;
        int16_t x, y;
        uint8_t buttons;
    };
    void count(uint16_t function) { ++calls_[function]; }
    void restore_defaults();
    void queue(const Pending& p);
    void receive(const Pending& p);
    // Moves the pointer to (x, y) clamped into the ranges; returns the conditions it raises.
    uint16_t move_to(int16_t x, int16_t y);
    uint16_t press_buttons(uint8_t bits);
    void report(uint16_t conditions);
    uint64_t fed_until(const Pending& next, const FedMoment& now) const;
    void fed_give(const Pending& p, const FedMoment& now);

    InterruptController& interrupts_;
    Scheduler& scheduler_;
    bool present_;
    uint32_t calls_[16] = {};
    uint8_t queued_buttons_ = 0; // the buttons once everything queued is delivered
    bool report_due_ = false;    // the service moved the pointer on its own
    Registers registers_;

    int16_t x_ = 0, y_ = 0;
    uint8_t buttons_ = 0;
    int16_t counter_ = -1;
    int16_t x_min_ = 0, x_max_ = MOUSE_X_LIMIT, y_min_ = 0, y_max_ = MOUSE_Y_LIMIT;
    int16_t hot_x_ = 0, hot_y_ = 0;
    uint8_t masks_[64] = {};
    uint16_t ratio_x_ = 8, ratio_y_ = 16;
    uint16_t event_mask_ = 0;
    FarAddress callback_ = 0;

    FedQueue<Pending> fed_;
    bool fed_down_[2] = {};            // left, right: pressed through the fed queue
    FedMoment fed_pressed_at_[2] = {}; // when, while down
};

} // namespace korvex::platform
