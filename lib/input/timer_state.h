// Timer fields of the library state, in their documented order. timer_interrupt writes
// timer_ticked and timer_sum; both run on the program's thread (at service points).
#pragma once

#include <cstdint>

namespace korvex {

struct TimerState {
    uint8_t timer_installed = 0;
    uint8_t timer_ticked = 0;
    uint32_t timer_step = 0;             // the channel's counts per interrupt
    uint32_t timer_sum = 0;              // counts gathered toward the next pass to the system
    uint16_t saved_timer_vector[2] = {}; // segment, then offset
};

} // namespace korvex
