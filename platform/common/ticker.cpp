#include "platform/common/ticker.h"

#include <chrono>

#include "platform/common/frame_pacing.h"
#include "platform/host/process.h"
#include "platform/scheduler.h"

namespace korvex::platform {

Ticker::Ticker(Hooks hooks) : hooks_(std::move(hooks)) {
    thread_ = std::thread([this] { run(); });
}

Ticker::~Ticker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

// The program's side of a handshake with run(): each side stores, then reads what the other
// stored (service_next_due or the frame's moment here, watched_ there), all sequentially
// consistent, so that one of the two sees a moment brought forward and the ticker does not
// sleep past it. Only an earlier moment sends a wake: a later one is found when the ticker
// looks again.
void Ticker::poke() {
    uint64_t next = hooks_.next_wake();
    if (next >= watched_.load()) return;
    {
        std::lock_guard lock(mutex_);
        poked_ = true;
    }
    cv_.notify_one();
}

// Once a moment is raised (or left to the waiting program), the program takes it at its next
// service point and the machine's next moment replaces it: the ticker looks for that soon, then
// less and less often while the program is busy elsewhere. After a moment the program's own
// wait took, the first look comes after the retrace pulse: a wake of this thread just as the
// wait returns could take the processor from the program before it reads the retrace status.
void Ticker::run() {
    host::thread_name_set("korvex-ticker");
    precise_sleeps_on_this_thread(); // wake when asked, not a timer slack later
    std::unique_lock lock(mutex_);
    auto interrupted = [this] { return stop_ || poked_; };
    WaitTimer pacer(
        hooks_.now,
        [&](uint64_t at) {
            uint64_t now = hooks_.now();
            if (at > now) cv_.wait_for(lock, std::chrono::nanoseconds(at - now), interrupted);
        },
        SPIN_MARGIN_MIN_NS, SPIN_MARGIN_MAX_NS);
    uint64_t raised_for = UINT64_MAX; // the moment raised or left, until the program takes it
    uint64_t look_again = UINT64_MAX;
    uint64_t look_step = LOOK_FIRST_NS;
    bool left = false; // raised_for was left to the program's wait, not raised
    while (!stop_) {
        poked_ = false;
        watched_.store(UINT64_MAX); // reading: any moment pokes
        uint64_t due = hooks_.next_wake();
        if (due == UINT64_MAX) { // nothing timed: a poke brings the next moment
            watched_.store(due);
            cv_.wait(lock, interrupted);
            continue;
        }
        if (due == raised_for) {
            // Not taken yet: look again later; an earlier moment queued meanwhile pokes.
            watched_.store(due);
            uint64_t now = hooks_.now();
            if (look_again <= now) {
                // Left to a wait that ended before it (input came): the polling program hears
                // of it now.
                if (left && !hooks_.waiting()) hooks_.tick();
                left = false;
                look_step = look_step * 4 < LOOK_MAX_NS ? look_step * 4 : LOOK_MAX_NS;
                look_again = now + look_step;
            }
            cv_.wait_for(lock, std::chrono::nanoseconds(look_again - now), interrupted);
            continue;
        }
        watched_.store(due);
        pacer.sleep_towards(due);
        if (interrupted()) continue;
        uint64_t now = hooks_.now();
        if (now + pacer.margin_ns() < due) continue; // woken early: look again
        raised_for = due;
        look_step = LOOK_FIRST_NS;
        left = hooks_.waiting();
        if (left) { // the program's own wait takes this moment
            look_again = due + LOOK_AFTER_WAIT_NS;
            continue;
        }
        lock.unlock(); // a poke meanwhile does not wait for the spin
        while (hooks_.now() < due) cpu_relax();
        hooks_.tick();
        lock.lock();
        look_again = hooks_.now() + look_step;
    }
}

Ticker::Hooks TickerWatch::hooks(std::function<uint64_t()> host_now, const ProgramClock& clock) {
    Ticker::Hooks h;
    h.now = host_now;
    h.next_wake = [this, &clock] {
        uint64_t due = service_next_due.load();
        uint64_t frame = frame_ns.load();
        if (frame < due) due = frame;
        return due == UINT64_MAX ? due : due + clock.held_back();
    };
    h.waiting = [this] { return waiting.load(std::memory_order_relaxed); };
    h.tick = [] { service_due.store(true, std::memory_order_relaxed); };
    return h;
}

} // namespace korvex::platform
