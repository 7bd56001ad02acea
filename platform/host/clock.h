// Time on the host: a monotonic clock, sleeping, and how precisely a sleeping thread wakes.
#pragma once

#include <cstdint>

namespace korvex::host {

// Nanoseconds from an arbitrary start; never goes back.
uint64_t monotonic_ns();
void sleep_ns(uint64_t ns);
// Timed waits of the calling thread (Linux: its timer slack) or of the process (Windows: the
// system timer's period) wake as close to their moment as the host allows.
void precise_wakeups();

} // namespace korvex::host
