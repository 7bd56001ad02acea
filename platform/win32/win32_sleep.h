// Sleeping to a moment on Windows, whose sleeps are coarse by default (a 15.6 ms tick): a
// HostSleep gives the process the 1 ms timer (host/clock.h), and until() sleeps on a
// high-resolution waitable timer where Windows has one (Windows 10 1803 on), Sleep's whole
// milliseconds elsewhere. What is left after it is frame_pacing.h's short spin.
#pragma once

#include <chrono>
#include <cstdint>

namespace korvex::platform::win32 {

class HostSleep {
  public:
    explicit HostSleep(std::chrono::steady_clock::time_point epoch);
    ~HostSleep();
    HostSleep(const HostSleep&) = delete;
    HostSleep& operator=(const HostSleep&) = delete;

    // Returns at `epoch + ns` or a little after; at once for a moment past. One thread at a time.
    void until(uint64_t ns) const;

  private:
    std::chrono::steady_clock::time_point epoch_;
    void* timer_ = nullptr;
};

} // namespace korvex::platform::win32
