#include "platform/common/frame_pacing.h"

#include "platform/devices/vga.h"
#include "platform/host/clock.h"

namespace korvex::platform {

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void precise_sleeps_on_this_thread() {
    host::precise_wakeups();
}

void sleep_until_monotonic(std::chrono::steady_clock::time_point epoch, uint64_t ns) {
    host::sleep_until(epoch + std::chrono::nanoseconds(ns));
}

void FrameSchedule::start(uint64_t now_ns) {
    next_ = Vga::retrace_count(now_ns);
}

bool FrameSchedule::take_due(uint64_t now_ns) {
    uint64_t k = Vga::retrace_count(now_ns);
    if (k < next_) return false;
    next_ = k + 1;
    return true;
}

void FrameSchedule::taken(uint64_t start_ns) {
    uint64_t k = Vga::retrace_count(start_ns);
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
    if (deadline_ns <= now || deadline_ns - now <= margin_) return;
    uint64_t wake = deadline_ns - margin_;
    sleep_(wake);
    uint64_t woke = now_();
    if (woke < wake) return; // woken early for another reason: nothing learnt
    uint64_t late = woke - wake;
    // Cover the latest lateness at once, with room; shrink by 1/64 per punctual sleep.
    uint64_t wanted = late + late / 4 + 20'000;
    uint64_t decayed = margin_ - margin_ / 64;
    margin_ = wanted > decayed ? wanted : decayed;
    if (margin_ < margin_min_) margin_ = margin_min_;
    if (margin_ > margin_max_) margin_ = margin_max_;
}

void WaitTimer::wait_until(uint64_t deadline_ns) {
    sleep_towards(deadline_ns);
    while (now_() < deadline_ns) cpu_relax();
}

} // namespace korvex::platform
