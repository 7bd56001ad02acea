#include "platform/sdl/sdl_pacing.h"

#include <chrono>

#include "platform/host/clock.h"

namespace korvex::platform::sdl {

namespace {

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

Pacer::Pacer(Now now, Sleep sleep, uint64_t margin_min, uint64_t margin_max)
    : now_(std::move(now)), sleep_(std::move(sleep)), margin_min_(margin_min),
      margin_max_(margin_max),
      margin_(margin_max < MARGIN_START_NS ? margin_max : MARGIN_START_NS) {
    if (!sleep_)
        sleep_ = [](uint64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); };
}

void Pacer::sleep_towards(uint64_t deadline_ns) {
    uint64_t now = now_();
    if (deadline_ns <= now || deadline_ns - now <= margin_) return;
    uint64_t wake = deadline_ns - margin_;
    sleep_(wake - now);
    uint64_t woke = now_();
    uint64_t late = woke > wake ? woke - wake : 0;
    uint64_t wanted = late + late / 2 + 100'000;
    uint64_t decayed = margin_ - margin_ / 256;
    margin_ = wanted > decayed ? wanted : decayed;
    if (margin_ < margin_min_) margin_ = margin_min_;
    if (margin_ > margin_max_) margin_ = margin_max_;
}

void Pacer::wait_until(uint64_t deadline_ns) {
    sleep_towards(deadline_ns);
    while (now_() < deadline_ns) cpu_relax();
}

Ticker::Ticker(Hooks hooks) : hooks_(std::move(hooks)) {
    thread_ = std::thread([this] { run(); });
}

void Ticker::run() {
    host::precise_wakeups(); // wake when asked, not a timer slack later
    std::unique_lock lock(mutex_);
    auto stopped = [this] { return stop_; };
    Pacer pacer(
        hooks_.now,
        [&](uint64_t ns) { stop_cv_.wait_for(lock, std::chrono::nanoseconds(ns), stopped); },
        SPIN_MARGIN_MIN_NS, SPIN_MARGIN_MAX_NS);
    uint64_t beat = hooks_.now() + BEAT_NS;
    uint64_t raised_for = UINT64_MAX; // the wake already called for, until the program takes it
    uint64_t look_again = UINT64_MAX;
    uint64_t look_step = RECHECK_NS;
    while (!stop_) {
        uint64_t now = hooks_.now();
        if (beat <= now) {
            if (hooks_.beating()) hooks_.tick();
            beat += BEAT_NS;
            // Falling behind (a stopped process, a loaded host) restarts the beat, no burst.
            if (beat <= now) beat = now + BEAT_NS;
            continue;
        }
        uint64_t due = hooks_.next_wake();
        if (due == raised_for) {
            due = UINT64_MAX;
        } else {
            look_again = UINT64_MAX;
            look_step = RECHECK_NS;
        }
        uint64_t until = beat < look_again ? beat : look_again;
        if (due <= until) {
            pacer.wait_until(due);
            if (stop_) break;
            hooks_.tick();
            raised_for = due;
            look_again = hooks_.now() + look_step;
            continue;
        }
        stop_cv_.wait_until(
            lock, std::chrono::steady_clock::now() + std::chrono::nanoseconds(until - now),
            stopped);
        if (until == look_again) {
            // Not taken yet: the program is busy elsewhere; look less often, then at the beat.
            look_step *= 4;
            look_again = look_step < BEAT_NS ? hooks_.now() + look_step : UINT64_MAX;
        }
    }
}

Ticker::~Ticker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stop_cv_.notify_one();
    thread_.join();
}

} // namespace korvex::platform::sdl
