// The ticker of the backends with a real clock and a window thread (sdl, win32): a thread of its
// own that raises service_due at the moments a program polling in its own loop (key_down,
// timer_tick, a frame drawn without retrace_wait) cannot see come by itself: each timed event's
// moment and, while the window is shown, each retrace start, whose frame the program's next
// service point hands over. It wakes to within microseconds of each: it sleeps towards the moment
// and spins the last stretch (at most SPIN_MARGIN_MAX_NS; its sleeps ask for no timer slack).
//
// Nothing else beats: window events, controllers and requests to end raise service_due
// themselves as they arrive, so with nothing timed due the ticker sleeps. While the program's
// thread waits inside the library (`waiting`: Backend::idle) it takes its own events and frames at
// their moments; the ticker then neither spins nor raises anything, so the two never compete for
// one processor at a deadline.
//
// It sleeps towards the moment `next_wake` named when it last looked, and after each moment looks
// again soon, then less and less often, until the program has taken it. The program's thread
// calls `poke` at each service point's pump: it sends a wake only when `next_wake` comes before
// the moment the ticker sleeps towards (an event queued earlier), so a poke otherwise costs a
// fence and two atomic loads, and the program's thread wakes no thread as a wait returns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/common/frame_pacing.h"

namespace korvex::platform {

class Ticker {
  public:
    struct Hooks {
        std::function<uint64_t()> now;       // the host's clock
        std::function<uint64_t()> next_wake; // on the host's clock; UINT64_MAX for none
        std::function<bool()> waiting;       // the program's thread waits in the library
        std::function<void()> tick;          // raises service_due
    };
    static constexpr uint64_t SPIN_MARGIN_MIN_NS = 100'000;
    static constexpr uint64_t SPIN_MARGIN_MAX_NS = 250'000;
    // Looks for the moment after one raised: first this soon, then 4 times later each time.
    static constexpr uint64_t LOOK_FIRST_NS = 20'000;
    static constexpr uint64_t LOOK_MAX_NS = 20'000'000;
    // After a moment the program's wait took: past the retrace pulse (64 us) and a little.
    static constexpr uint64_t LOOK_AFTER_WAIT_NS = 200'000;

    explicit Ticker(Hooks hooks);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // From the program's thread: next_wake may have changed.
    void poke();

  private:
    void run();

    Hooks hooks_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;                         // under mutex_
    bool poked_ = false;                        // under mutex_
    std::atomic<uint64_t> watched_{UINT64_MAX}; // the moment slept towards; UINT64_MAX reading
    std::thread thread_;
};

// What a backend's program thread shows its ticker: the next retrace start whose frame is to be
// handed over (on the program's clock; UINT64_MAX while no window shows), and whether it waits in
// the library. `hooks` reads them with the machine's next timed event, moved onto the host's
// clock by what the program's clock is held back.
struct TickerWatch {
    std::atomic<uint64_t> frame_ns{UINT64_MAX};
    std::atomic<bool> waiting{false};

    Ticker::Hooks hooks(std::function<uint64_t()> host_now, const ProgramClock& clock);
};

// Marks the program's thread waiting in the library for as long as it lives.
class WaitingInLibrary {
  public:
    explicit WaitingInLibrary(TickerWatch& watch) : watch_(watch) {
        watch_.waiting.store(true, std::memory_order_relaxed);
    }
    ~WaitingInLibrary() { watch_.waiting.store(false, std::memory_order_relaxed); }
    WaitingInLibrary(const WaitingInLibrary&) = delete;
    WaitingInLibrary& operator=(const WaitingInLibrary&) = delete;

  private:
    TickerWatch& watch_;
};

} // namespace korvex::platform
