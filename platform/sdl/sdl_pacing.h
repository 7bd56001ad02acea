// The SDL backend's ticker: what makes service points look for window events and for timed
// events due. The waits themselves follow the pacing policy every backend shares
// (platform/common/frame_pacing.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex::platform::sdl {

// On a thread of its own until destroyed: calls `tick` a thousand times a second while
// `beating` says so (window events to take), and at each moment `next_wake` names (the next
// timed event, on the host's clock; UINT64_MAX for none) to within microseconds: it sleeps
// towards the moment and spins the last stretch, so a program busy-waiting on a query sees a
// timer tick when it is due, not at the next beat. Its spin is kept short (at most
// SPIN_MARGIN_MAX_NS a wake; its sleeps ask for no timer slack): on a loaded host a longer one
// only takes the processor from the program it is meant to wake. It reads `next_wake` at least once
// a beat and again shortly after each timed call, when a polling program has queued the next event.
class Ticker {
  public:
    struct Hooks {
        std::function<uint64_t()> now;
        std::function<uint64_t()> next_wake;
        std::function<bool()> beating;
        std::function<void()> tick;
    };
    static constexpr uint64_t BEAT_NS = 1'000'000;
    static constexpr uint64_t SPIN_MARGIN_MIN_NS = 100'000;
    static constexpr uint64_t SPIN_MARGIN_MAX_NS = 250'000;
    static constexpr uint64_t RECHECK_NS = 20'000;

    explicit Ticker(Hooks hooks);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

  private:
    void run();

    Hooks hooks_;
    std::mutex mutex_;
    std::condition_variable stop_cv_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace korvex::platform::sdl
