// Interval timer, channel 0, and the system's timer handler.
//
//   port / address  meaning
//   43h   write     control byte: bits 7-6 channel (00 = channel 0; others are not modelled),
//                   5-4 access (01 low byte, 10 high byte, 11 low then high; 00 latches the
//                   count, which nothing here reads), 3-1 mode (2 rate generator, 3 square wave:
//                   both one interrupt per count), 0 BCD (ignored: binary)
//   40h   write     channel 0's count, in the bytes the access mode names; counting restarts
//                   from the new count when its last byte is written. 0 means 65,536
//   IRQ 0           vector 08h, raised each time the count runs out: every count / 1,193,181 s
//   0040:006C       BIOS tick count (32-bit), advanced by the system's handler
//   0040:0070       BIOS midnight flag, set when the tick count passes 1,573,040 (24 hours)
//
// The channel counts on the backend's clock: with the count loaded at moment t, interrupt k is
// due at t + k * count / 1,193,181 s (to the nanosecond below, so 10,000 periods are 10,000
// periods exactly), each queued as an event of the machine's scheduler when the one before it
// runs. From the start the channel runs as the BIOS left it (count 0, 18.2 interrupts a
// second) with the system's handler on vector 08h: it counts the tick and acknowledges the
// interrupt controller (20h to port 20h).
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/devices/interrupts.h"
#include "platform/scheduler.h"

namespace korvex::platform {

constexpr uint32_t TIMER_HZ = 1'193'181;
constexpr uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;

class IntervalTimer {
  public:
    IntervalTimer(InterruptController& interrupts, Scheduler& scheduler, const Clock& clock);

    void port43_write(uint8_t control);
    void port40_write(uint8_t value);

    // The count as programmed (0 = 65,536) and the counts between two interrupts.
    uint16_t count() const { return count_; }
    uint32_t period_counts() const { return count_ == 0 ? 65536u : count_; }
    // Interrupts raised since the machine started.
    uint32_t interrupts_raised() const { return raised_; }
    // The moment the next interrupt is due (UINT64_MAX while the channel waits for its count).
    uint64_t next_due() const { return running_ ? due_of(ticks_ + 1) : UINT64_MAX; }

    uint32_t bios_ticks() const { return bios_ticks_; }
    void set_bios_ticks(uint32_t ticks) { bios_ticks_ = ticks; }
    uint8_t bios_midnight() const { return midnight_; }
    void set_bios_midnight(uint8_t flag) { midnight_ = flag; }

    FarAddress system_handler() const { return system_handler_; }
    // Whether vector 08h names code other than the system's: a program paces itself by it.
    bool handler_replaced() const { return interrupts_.vector_get(vec::timer) != system_handler_; }

    // Whole nanoseconds in `counts` of the 1,193,181 Hz clock, rounded down.
    static uint64_t counts_to_ns(uint64_t counts) {
        return counts / TIMER_HZ * 1'000'000'000 + counts % TIMER_HZ * 1'000'000'000 / TIMER_HZ;
    }

  private:
    void load(uint16_t count);
    void queue_next();
    void expire(uint32_t generation);
    void system_handle();
    uint64_t due_of(uint64_t tick) const {
        return loaded_ns_ + counts_to_ns(tick * period_counts());
    }

    InterruptController& interrupts_;
    Scheduler& scheduler_;
    const Clock& clock_;
    uint8_t access_ = 3;     // bits 5-4 of the last control byte for channel 0
    bool high_next_ = false; // low-then-high: the low byte is in, the high byte comes next
    uint8_t low_ = 0;
    uint16_t count_ = 0;
    bool running_ = false;
    uint32_t generation_ = 0; // a tick queued under an older count does nothing
    uint64_t loaded_ns_ = 0;
    uint64_t ticks_ = 0; // interrupts since the count was loaded
    uint32_t raised_ = 0;
    uint32_t bios_ticks_ = 0;
    uint8_t midnight_ = 0;
    FarAddress system_handler_ = 0;
};

} // namespace korvex::platform
