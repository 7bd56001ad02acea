/*
 * Turns a moment counted from the epoch into a relative wait, on the constructor's waitable timer
 * if it can be set, otherwise through Sleep.
 */
#include "platform/win32/win32_sleep.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/host/clock.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace korvex::platform::win32 {

HostSleep::HostSleep(std::chrono::steady_clock::time_point epoch) : epoch_(epoch) {
    host::precise_wakeups();
    // Null where Windows refuses the flag; until() then falls back to Sleep.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
}

HostSleep::~HostSleep() {
    if (timer_) CloseHandle(static_cast<HANDLE>(timer_));
}

void HostSleep::until(uint64_t ns) const {
    auto left = epoch_ + std::chrono::nanoseconds(ns) - std::chrono::steady_clock::now();
    int64_t left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    if (left_ns <= 0) return;
    if (timer_) {
        LARGE_INTEGER due;
        // Division truncates: 1,250 ns gives -12, and under 100 ns gives 0, a time already past,
        // so the wait ends at once.
        due.QuadPart = -(left_ns / 100); // relative, in 100 ns units
        if (SetWaitableTimer(static_cast<HANDLE>(timer_), &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(static_cast<HANDLE>(timer_), INFINITE);
            return;
        }
    }
    // Rounds down: 2,900,000 ns sleeps 2 ms; under 1 ms, Sleep(0) merely yields.
    Sleep(static_cast<DWORD>(left_ns / 1'000'000));
}

} // namespace korvex::platform::win32
