// The timer step of shutdown (lib/input/timer.cpp).
#pragma once

namespace korvex {

// lib_close: the system's handler back on vector 08h and channel 0 at the standard rate.
void timer_shutdown();

} // namespace korvex
