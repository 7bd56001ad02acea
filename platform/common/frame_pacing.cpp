/*
 * Decides when frames go out and how a wait reaches its deadline. FrameSchedule turns clock
 * readings into retrace numbers and remembers the first one it may still give out. WaitTimer
 * sleeps to a margin before the deadline, spins the rest and sets the margin anew from how late
 * the sleep woke. The two meet in a backend's wait loop, which passes next_start_ns() to
 * wait_until().
 */
#include "platform/common/frame_pacing.h"

#include <thread>

#if defined(__linux__) || defined(__APPLE__) || defined(__unix__)
#include <cerrno>
#include <ctime>
#endif

#include "platform/devices/vga.h"

namespace korvex::platform {

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void sleep_until_monotonic(std::chrono::steady_clock::time_point epoch, uint64_t ns) {
    auto at = epoch + std::chrono::nanoseconds(ns);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // steady_clock is CLOCK_MONOTONIC here: an absolute sleep wakes at the moment, however long
    // the thread took to get to sleep.
    auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    timespec ts{static_cast<time_t>(since.count() / 1'000'000'000),
                static_cast<long>(since.count() % 1'000'000'000)};
    // The call returns its error instead of setting errno. Because the moment is absolute, a sleep
    // cut short by a signal restarts with the same ts and does not drift.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(at);
#endif
}

void FrameSchedule::start(uint64_t now_ns) {
    next_ = Vga::retrace_count(now_ns);
}

bool FrameSchedule::take_due(uint64_t now_ns) {
    uint64_t k = Vga::retrace_count(now_ns);
    if (k < next_) return false;
    // Missed retraces are not made up: with next_ at 5 and the clock in retrace 8, one frame goes
    // out and next_ becomes 9.
    next_ = k + 1;
    return true;
}

void FrameSchedule::taken(uint64_t start_ns) {
    uint64_t k = Vga::retrace_count(start_ns);
    // Moves forward only, so a late report for an old retrace cannot give a frame out twice.
    if (k + 1 > next_) next_ = k + 1;
}

uint64_t FrameSchedule::next_start_ns() const {
    return next_ * RETRACE_PERIOD_NS;
}

WaitTimer::WaitTimer(Now now, std::chrono::steady_clock::time_point epoch)
    : WaitTimer(std::move(now), [epoch](uint64_t ns) { sleep_until_monotonic(epoch, ns); }) {}

WaitTimer::WaitTimer(Now now, SleepUntil sleep, uint64_t margin_min, uint64_t margin_max)
    : now_(std::move(now)), sleep_(std::move(sleep)), margin_min_(margin_min),
      margin_max_(margin_max),
      margin_(margin_max < MARGIN_START_NS ? margin_max : MARGIN_START_NS) {}

void WaitTimer::sleep_towards(uint64_t deadline_ns) {
    uint64_t now = now_();
    // The first test also keeps the unsigned subtraction from wrapping when the deadline has
    // passed.
    if (deadline_ns <= now || deadline_ns - now <= margin_) return;
    uint64_t wake = deadline_ns - margin_;
    sleep_(wake);
    uint64_t woke = now_();
    if (woke < wake) return; // woken early for another reason: nothing learnt
    uint64_t late = woke - wake;
    // Cover the latest lateness at once, with room; shrink by 1/64 per punctual sleep.
    uint64_t wanted = late + late / 2 + 50'000;
    uint64_t decayed = margin_ - margin_ / 64;
    // From a margin of 200000, a wake 20000 late wants 80000, so the margin only decays to 196875;
    // one 200000 late wants 350000 and gets it at once.
    margin_ = wanted > decayed ? wanted : decayed;
    if (margin_ < margin_min_) margin_ = margin_min_;
    if (margin_ > margin_max_) margin_ = margin_max_;
}

void WaitTimer::wait_until(uint64_t deadline_ns) {
    sleep_towards(deadline_ns);
    while (now_() < deadline_ns) cpu_relax();
}

} // namespace korvex::platform
