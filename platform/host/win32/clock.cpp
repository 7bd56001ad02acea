#include "platform/host/clock.h"

#include <windows.h>

#include <mutex>

namespace korvex::host {

uint64_t monotonic_ns() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<uint64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    return ticks / frequency * 1000000000u + ticks % frequency * 1000000000u / frequency;
}

void sleep_ns(uint64_t ns) {
    // Sleep takes milliseconds: round up so a sleep is never shorter than asked.
    uint64_t ms = (ns + 999999u) / 1000000u;
    Sleep(static_cast<DWORD>(ms > 0xFFFFFFFEu ? 0xFFFFFFFEu : ms));
}

void precise_wakeups() {
    // The system timer's period is the whole process's: 1 ms instead of 15.6, once. It is
    // given back when the process ends.
    static std::once_flag once;
    std::call_once(once, [] {
        using Begin = UINT(WINAPI*)(UINT);
        if (HMODULE winmm = LoadLibraryW(L"winmm.dll"))
            if (auto begin = reinterpret_cast<Begin>(
                    reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod"))))
                begin(1);
    });
}

} // namespace korvex::host
