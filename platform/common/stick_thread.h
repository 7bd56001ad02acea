// The thread a backend reads its game pads on, and the queue that takes the game port's two
// sticks from it to the program's thread: each change of either stick, stamped with the moment
// it was seen, handed over by take() at a service point, as the window hands over keys.
// The backend's controllers (sdl/sdl_controllers.h, win32/win32_controllers.h) own one, start it
// with their reading loop, and stop it before what that loop reads goes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/common/pad_sticks.h"

namespace korvex::platform {

class StickThread {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit StickThread(TimePoint epoch) : epoch_(epoch) {}
    ~StickThread() { stop(); }
    StickThread(const StickThread&) = delete;
    StickThread& operator=(const StickThread&) = delete;

    // False when the host gives no thread (the loop never runs).
    template <class Loop> bool start(Loop loop) {
        try {
            thread_ = std::thread(std::move(loop));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // Asks the loop to stop and waits for it to return.
    void stop();

    // --- on the reading thread ---
    // Nanoseconds since the epoch.
    uint64_t now_ns() const;
    // Waits `ns`; false (at once) once asked to stop.
    bool pause(uint64_t ns);
    // The sticks as read at `now`: each that differs from what was handed over last is queued.
    void publish(const JoystickInput sticks[2], uint64_t now);

    // --- on the program's thread ---
    // The changes since the last call, oldest first.
    void take(std::vector<StickChange>& out);
    bool waiting() const { return waiting_.load(std::memory_order_acquire); }

  private:
    const TimePoint epoch_;
    std::mutex mutex_;
    std::condition_variable stop_cv_;
    bool stop_ = false;
    std::vector<StickChange> changes_;
    std::atomic<bool> waiting_{false};
    JoystickInput published_[2];
    std::thread thread_;
};

} // namespace korvex::platform
