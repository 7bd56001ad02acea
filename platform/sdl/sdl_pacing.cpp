#include "platform/sdl/sdl_pacing.h"

#include "platform/common/frame_pacing.h"

#include <chrono>

#include "platform/host/clock.h"
#include "platform/host/process.h"

namespace korvex::platform::sdl {

Ticker::Ticker(Hooks hooks) : hooks_(std::move(hooks)) {
    thread_ = std::thread([this] { run(); });
}

void Ticker::run() {
    host::thread_name_set("korvex-ticker");
    host::precise_wakeups(); // wake when asked, not a timer slack later
    std::unique_lock lock(mutex_);
    auto stopped = [this] { return stop_; };
    WaitTimer pacer(
        hooks_.now,
        [&](uint64_t at) {
            uint64_t now = hooks_.now();
            if (at > now) stop_cv_.wait_for(lock, std::chrono::nanoseconds(at - now), stopped);
        },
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
