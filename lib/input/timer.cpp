// The timer service: channel 0 sped up to the caller's rate, a flag raised on every tick, and
// the system's handler still called at its own 18.2 Hz on average.
//
// timer_interrupt gathers the counts of each interrupt and passes the interrupt on to the saved
// handler whenever 65,536 of them are in, which is exactly how often the system would have been
// interrupted; the other interrupts it acknowledges itself. timer_tick is a service point, so a
// program busy-waiting on it sees every tick.
#include "korvex/korvex.h"
#include "lib/core/handlers.h"
#include "lib/core/library_state.h"
#include "lib/input/timer_service.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

constexpr uint32_t STANDARD_STEP = 65536;
constexpr uint8_t CONTROL_RATE_GENERATOR = 0x34; // channel 0, low then high byte, mode 2, binary

TimerState& ts() {
    return state.timer;
}

platform::FarAddress saved_vector() {
    return platform::far_address(ts().saved_timer_vector[0], ts().saved_timer_vector[1]);
}

void program_channel(uint16_t count) {
    platform::IntervalTimer& pit = platform::machine().timer;
    pit.port43_write(CONTROL_RATE_GENERATOR);
    pit.port40_write(static_cast<uint8_t>(count));
    pit.port40_write(static_cast<uint8_t>(count >> 8));
}

} // namespace

namespace korvex {

void timer_shutdown() {
    if (ts().timer_installed == 0) return;
    platform::machine().interrupts.vector_set(platform::vec::timer, saved_vector());
    program_channel(0);
    ts().timer_installed = 0;
}

} // namespace korvex

extern "C" {

KORVEX_API void timer_set(uint16_t rate) {
    platform::Machine& pc = platform::machine();
    if (ts().timer_installed != 1) {
        platform::FarAddress old = pc.interrupts.vector_get(platform::vec::timer);
        ts().saved_timer_vector[0] = static_cast<uint16_t>(old >> 16);
        ts().saved_timer_vector[1] = static_cast<uint16_t>(old);
        pc.interrupts.vector_set(platform::vec::timer, handler_address(LibraryHandler::timer));
        ts().timer_installed = 1;
    }
    ts().timer_sum = 0;
    if (rate < 19) {
        ts().timer_step = STANDARD_STEP;
        program_channel(0);
    } else {
        ts().timer_step = platform::TIMER_HZ / rate;
        program_channel(static_cast<uint16_t>(ts().timer_step));
    }
}

KORVEX_API int16_t timer_tick(void) {
    platform::service();
    if (ts().timer_installed == 0) return 0;
    if (ts().timer_ticked != 1) return 0;
    ts().timer_ticked = 0;
    return -1;
}

KORVEX_API void timer_interrupt(void) {
    platform::Machine& pc = platform::machine();
    ts().timer_ticked = 1;
    ts().timer_sum += ts().timer_step;
    if (ts().timer_sum >= STANDARD_STEP) {
        ts().timer_sum -= STANDARD_STEP;
        pc.interrupts.call(saved_vector());
    } else {
        pc.interrupts.port20_write(0x20);
    }
}

} // extern "C"
