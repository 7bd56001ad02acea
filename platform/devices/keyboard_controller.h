// Keyboard controller and the BIOS keyboard flags.
//
//   port / address  meaning
//   60h             the byte the keyboard sent: a set-1 make code 01h-7Fh, its break code
//                   (+80h), or a prefix E0h (grey keys) / E1h (Pause)
//   61h             system control; bit 7 is the keyboard acknowledge line
//   IRQ 1           vector 09h, raised once per byte
//   0040:0017       BIOS keyboard flags: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
//                   4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert
//
// Backends and scripts queue bytes with the moment they are due, as events of the machine's
// scheduler; each byte, when it runs, is put in port 60h and raises one interrupt. The system's own
// handler (installed at start) keeps the flags byte as the BIOS does.
//
// A window's bytes come through feed_byte: besides their moments, a break code waits until its
// key has been down INPUT_MIN_HOLD_NS from when its make code was given out (fed_queue.h), and the
// bytes after it wait with it (fed_queue.h). A Pause sequence is not held.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/fed_queue.h"
#include "platform/devices/interrupts.h"
#include "platform/scheduler.h"

namespace korvex::platform {

class KeyboardController {
  public:
    KeyboardController(InterruptController& interrupts, Scheduler& scheduler);

    void queue_byte(uint8_t byte, uint64_t due_ns);
    // A byte from a window's keyboard, held as the header says.
    void feed_byte(uint8_t byte, uint64_t due_ns) { fed_.push(byte, due_ns); }
    // A key by its set-1 code; `extended` sends the E0h prefix first.
    void queue_key(uint8_t code, bool pressed, bool extended, uint64_t due_ns);
    // Pause: E1h 1Dh 45h E1h 9Dh C5h, the press and release together as the keyboard sends them.
    void queue_pause(uint64_t due_ns);
    // A press and, TAP_HOLD_NS later, the release, after everything already queued (or at
    // `now_ns`), so that a program waiting for a press and a release sees both.
    void queue_tap(uint8_t code, bool extended, uint64_t now_ns);
    static constexpr uint64_t TAP_HOLD_NS = 40'000'000;

    bool pending() const { return pending_count() != 0; }
    size_t pending_count() const {
        return scheduler_.pending(EventSource::keyboard) - fed_.scheduled() + fed_.size();
    }
    uint64_t next_due() const { return scheduler_.next_due(EventSource::keyboard); }
    void clear();

    uint8_t port60_read() const { return data_; }
    uint8_t port61_read() const { return control_; }
    void port61_write(uint8_t value);
    uint32_t acknowledge_count() const { return acks_; }

    uint8_t bios_flags() const { return flags_; }
    void set_bios_flags(uint8_t flags) { flags_ = flags; }

    FarAddress system_handler() const { return system_handler_; }

  private:
    void receive(uint8_t byte);
    void system_handle();
    uint64_t fed_until(const std::deque<FedQueue<uint8_t>::Timed>& waiting,
                       const FedMoment& now) const;
    void fed_give(uint8_t byte, const FedMoment& now);

    InterruptController& interrupts_;
    Scheduler& scheduler_;
    uint8_t data_ = 0;
    uint8_t control_ = 0x1C;
    uint32_t acks_ = 0;
    uint8_t flags_ = 0x20; // Num Lock on, as after a usual boot
    bool after_e0_ = false;
    FarAddress system_handler_ = 0;

    FedQueue<uint8_t> fed_;
    // What the fed bytes given out so far have said: the moment each key (set-1 code, +128 for
    // a grey key) was made, while it is down; an E0h prefix; the bytes of a Pause still to come.
    std::array<bool, 256> fed_down_;
    std::array<FedMoment, 256> fed_made_at_{};
    bool fed_after_e0_ = false;
    int fed_pause_left_ = 0;
};

} // namespace korvex::platform
