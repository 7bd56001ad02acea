#include "platform/sdl/sdl_pacing.h"

#include <chrono>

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

Pacer::Pacer(Now now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {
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
    if (margin_ < MARGIN_MIN_NS) margin_ = MARGIN_MIN_NS;
    if (margin_ > MARGIN_MAX_NS) margin_ = MARGIN_MAX_NS;
}

void Pacer::wait_until(uint64_t deadline_ns) {
    sleep_towards(deadline_ns);
    while (now_() < deadline_ns) cpu_relax();
}

Ticker::Ticker(std::function<void()> tick) {
    thread_ = std::thread([this, tick = std::move(tick)] {
        std::unique_lock lock(mutex_);
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            next += std::chrono::milliseconds(1);
            // Falling behind (a stopped process, a loaded host) restarts the beat, no burst.
            auto now = std::chrono::steady_clock::now();
            if (next < now) next = now + std::chrono::milliseconds(1);
            stop_cv_.wait_until(lock, next, [this] { return stop_; });
            if (!stop_) tick();
        }
    });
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
