#include "platform/devices/interval_timer.h"

namespace korvex::platform {

IntervalTimer::IntervalTimer(InterruptController& interrupts, Scheduler& scheduler,
                             const Clock& clock)
    : interrupts_(interrupts), scheduler_(scheduler), clock_(clock) {
    system_handler_ = interrupts_.handler_register([this] {
        system_handle();
        return 0;
    });
    interrupts_.vector_set(vec::timer, system_handler_);
    load(0);
}

void IntervalTimer::port43_write(uint8_t control) {
    if ((control >> 6) != 0) return; // channels 1 and 2, read-back
    uint8_t access = (control >> 4) & 3;
    if (access == 0) return; // counter latch: the count runs on
    access_ = access;
    high_next_ = false;
    // A new mode stops the channel until its count is written.
    running_ = false;
    ++generation_;
    scheduler_.clear(EventSource::timer);
}

void IntervalTimer::port40_write(uint8_t value) {
    switch (access_) {
    case 1: load(value); break;
    case 2: load(static_cast<uint16_t>(value << 8)); break;
    default:
        if (!high_next_) {
            low_ = value;
            high_next_ = true;
        } else {
            high_next_ = false;
            load(static_cast<uint16_t>(low_ | value << 8));
        }
        break;
    }
}

void IntervalTimer::load(uint16_t count) {
    count_ = count;
    running_ = true;
    ++generation_;
    scheduler_.clear(EventSource::timer);
    loaded_ns_ = clock_.now_ns();
    ticks_ = 0;
    queue_next();
}

void IntervalTimer::queue_next() {
    uint32_t generation = generation_;
    scheduler_.queue(due_of(ticks_ + 1), EventSource::timer,
                     [this, generation] { expire(generation); });
}

void IntervalTimer::expire(uint32_t generation) {
    if (generation != generation_ || !running_) return;
    ++ticks_;
    ++raised_;
    // The successor first: a handler that reprograms the channel replaces it.
    queue_next();
    interrupts_.raise(vec::timer);
}

// The BIOS's handler as far as anything here can see: the tick count and the acknowledge.
void IntervalTimer::system_handle() {
    if (++bios_ticks_ >= BIOS_TICKS_PER_DAY) {
        bios_ticks_ = 0;
        midnight_ = 1;
    }
    interrupts_.port20_write(0x20);
}

} // namespace korvex::platform
