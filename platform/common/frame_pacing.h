// The frame-pacing policy of every backend with a real clock (sdl, web, win32), in one place.
//
//  1. Frames at retrace starts. The program's frames go out at the retrace starts of the mode's
//     70.086 Hz schedule on the backend's clock (retrace k starts at k * RETRACE_PERIOD_NS), at
//     most one per retrace: FrameSchedule says when the next one is due and gives it out once.
//  2. A late wake makes a late frame, never a skipped retrace. A wait that ends after its
//     deadline returns *at* its deadline on the program's clock (never before a moment the
//     program has already seen): ProgramClock holds that clock back by the overshoot, and it
//     catches up with the host's at the start of the next wait.
//  3. Sleep, then spin only the last stretch. WaitTimer sleeps to an absolute moment a margin
//     before the deadline and spins the rest. The margin is what the host's sleeps have lately
//     woken late by, plus a little; it grows at once after a late wake, shrinks back while
//     sleeps are punctual, and is capped, so the spin stays a small part of a frame.
//
// How a backend uses it (common/window_waits.cpp, the sdl and win32 backends' waits, is the full
// example; the web backend, whose clock stands still between waits, uses FrameSchedule and
// wait_return_ns only):
//
//     uint64_t now_ns() const override { return clock_.now(host_now()); }
//     void mode_changed(mode 13h shown)  { frames_.start(clock_.now(host_now())); }
//     void idle(WaitFor, uint64_t deadline) override {
//         uint64_t seen = clock_.wait_begin(host_now());
//         for (uint64_t now; (now = clock_.now(host_now())) < deadline;) {
//             if (frames_.take_due(now)) present();
//             timer_.wait_until(std::min(deadline, frames_.next_start_ns()));
//         }
//         if (frames_.take_due(clock_.now(host_now()))) present();
//         clock_.wait_end(deadline, seen, host_now());
//     }
//     void pump() override { if (frames_.take_due(now_ns())) present(); }  // polling programs
//
// Times are nanoseconds of the backend's host clock since its start (`epoch`).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace korvex::platform {

// The host's clock: nanoseconds of the monotonic clock since `epoch`.
inline uint64_t monotonic_ns_since(std::chrono::steady_clock::time_point epoch) {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - epoch)
                                     .count());
}

// Where a wait that was due at `deadline_ns` returns on the program's clock, having last seen
// `seen_ns` before it.
inline uint64_t wait_return_ns(uint64_t deadline_ns, uint64_t seen_ns) {
    return deadline_ns > seen_ns ? deadline_ns : seen_ns;
}

// The program's clock: the host's, held back after a late wait (rule 2). The hold may be read
// from another thread (a ticker); it is written by the program's thread only.
class ProgramClock {
  public:
    uint64_t now(uint64_t host_ns) const { return host_ns - held_back(); }
    uint64_t held_back() const { return held_back_.load(std::memory_order_relaxed); }
    // At the start of a wait: the clock catches up with the host's. Returns what the program
    // had seen.
    uint64_t wait_begin(uint64_t host_ns) {
        uint64_t seen = now(host_ns);
        held_back_.store(0, std::memory_order_relaxed);
        return seen;
    }
    // At the end of a wait for `deadline_ns`: holds the clock at the deadline if the host is
    // past it.
    void wait_end(uint64_t deadline_ns, uint64_t seen_ns, uint64_t host_ns) {
        uint64_t at = wait_return_ns(deadline_ns, seen_ns);
        held_back_.store(host_ns > at ? host_ns - at : 0, std::memory_order_relaxed);
    }

  private:
    std::atomic<uint64_t> held_back_{0};
};

// Which retrace start gives out the next frame (rule 1).
class FrameSchedule {
  public:
    // Frames from retrace `k` on; start_at(retrace_of(now)) gives one out at once.
    void start_at(uint64_t k) { next_ = k; }
    // Frames from the retrace under way at `now_ns` on (the current picture at once).
    void start(uint64_t now_ns);
    // True once for each moment at or after the next retrace start: present now.
    bool take_due(uint64_t now_ns);
    // A frame was given out for the retrace starting at `start_ns` (perhaps a little before
    // it, in a wait nothing else can end): the next one is the retrace after.
    void taken(uint64_t start_ns);
    uint64_t next() const { return next_; }
    uint64_t next_start_ns() const;

  private:
    uint64_t next_ = 0;
};

// Sleeps and spins to a deadline on the host's clock (rule 3).
class WaitTimer {
  public:
    using Now = std::function<uint64_t()>;
    // Sleeps until the host moment given (or earlier, when woken for another reason).
    using SleepUntil = std::function<void(uint64_t host_ns)>;

    // A wake later than the ceiling makes a late frame (rule 2), not a longer spin: on a
    // loaded host the spin would only take the processor from the threads that draw.
    static constexpr uint64_t MARGIN_MIN_NS = 50'000;
    static constexpr uint64_t MARGIN_START_NS = 200'000;
    static constexpr uint64_t MARGIN_MAX_NS = 500'000;

    // `now` reads the host clock; `sleep` defaults to an absolute sleep on the monotonic clock
    // for times counted from `epoch` (clock_nanosleep with TIMER_ABSTIME where there is one).
    WaitTimer(Now now, std::chrono::steady_clock::time_point epoch);
    WaitTimer(Now now, SleepUntil sleep, uint64_t margin_min = MARGIN_MIN_NS,
              uint64_t margin_max = MARGIN_MAX_NS);

    // Returns at the first moment at or after deadline_ns.
    void wait_until(uint64_t deadline_ns);
    // Sleeps towards deadline_ns, returning before it unless the host overslept.
    void sleep_towards(uint64_t deadline_ns);

    uint64_t margin_ns() const { return margin_; }

  private:
    Now now_;
    SleepUntil sleep_;
    uint64_t margin_min_;
    uint64_t margin_max_;
    uint64_t margin_;
};

// An absolute sleep on the monotonic clock to `epoch + ns`.
void sleep_until_monotonic(std::chrono::steady_clock::time_point epoch, uint64_t ns);

// Asks the host to wake the calling thread's sleeps when asked, without the slack it may add to
// gather wake-ups (50 us on Linux by default); a thread that paces frames calls it once.
void precise_sleeps_on_this_thread();

// Tells the processor the caller is spinning.
void cpu_relax();

} // namespace korvex::platform
