#include "platform/host/clock.h"

#include <ctime>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace korvex::host {

uint64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

void sleep_ns(uint64_t ns) {
    timespec t{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
    while (nanosleep(&t, &t) != 0) {
    }
}

void precise_wakeups() {
#if defined(__linux__)
    // The default slack of 50 us would make every timed wait late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

} // namespace korvex::host
