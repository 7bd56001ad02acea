// Input fed from a window, given out through the machine's scheduler in the order it came, so
// that a device can hold an item back on the program's clock.
//
// A key or a button is held at least INPUT_MIN_HOLD_NS. The window's feed times each release
// that long after its press as the events arrive (common/key_timing.h); but the program may
// take them late (a wait that woke late, a busy moment), and one pass of the scheduler could
// then give out a press and its release between two of the program's reads. So the device also
// times the hold from the moment it gave the press out, on both clocks: the program's, which a
// late wait holds back at its deadline (the release is not given out in the same wait), and the
// host's, which the jump of the program's clock at the start of the next wait does not shorten.
// While the item at the head may not go, it is due again when it may, and every item behind it
// waits with it.
//
// Only the head is an event of the scheduler (of the device's source); the rest wait here. The
// device's clear() of its source clears this queue too. The program's thread owns it, as it
// owns the scheduler.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/devices/input_hold.h"
#include "platform/scheduler.h"

namespace korvex::platform {

// A moment on both clocks: the program's (the scheduler's) and the host's.
struct FedMoment {
    uint64_t program_ns;
    uint64_t host_ns;
};

// The program's moment at which an item given out at `given` has been held INPUT_MIN_HOLD_NS on
// both clocks, seen `now`.
inline uint64_t held_until(const FedMoment& given, const FedMoment& now) {
    uint64_t held_back = now.host_ns - now.program_ns;
    uint64_t on_host = given.host_ns + INPUT_MIN_HOLD_NS;
    on_host = on_host > held_back ? on_host - held_back : 0;
    uint64_t on_program = given.program_ns + INPUT_MIN_HOLD_NS;
    return on_host > on_program ? on_host : on_program;
}

template <class Item> class FedQueue {
  public:
    struct Timed {
        uint64_t due_ns;
        Item item;
    };
    // The earliest moment of the program's clock the head (waiting.front()) may be given out,
    // seeing what waits behind it; at or before now.program_ns means at once.
    using Until = std::function<uint64_t(const std::deque<Timed>& waiting, const FedMoment& now)>;
    // Gives out an item.
    using Give = std::function<void(const Item& item, const FedMoment& now)>;

    FedQueue(Scheduler& scheduler, EventSource source, Until until, Give give)
        : scheduler_(scheduler), source_(source), until_(std::move(until)), give_(std::move(give)) {
    }

    void push(const Item& item, uint64_t due_ns) {
        waiting_.push_back(Timed{due_ns, item});
        if (!scheduled_) schedule(due_ns);
    }
    size_t size() const { return waiting_.size(); }
    // How many of the source's scheduler events are this queue's head (0 or 1).
    size_t scheduled() const { return scheduled_ ? 1 : 0; }
    uint64_t last_due() const { return waiting_.empty() ? 0 : waiting_.back().due_ns; }
    // With the scheduler's clear() of the source, which drops the head's event.
    void clear() {
        waiting_.clear();
        scheduled_ = false;
        ++generation_;
    }

  private:
    void schedule(uint64_t due_ns) {
        scheduled_ = true;
        scheduler_.queue(due_ns, source_, [this, generation = generation_] {
            if (generation == generation_) run();
        });
    }

    void run() {
        scheduled_ = false;
        if (waiting_.empty()) return;
        FedMoment now{scheduler_.pass_ns(), scheduler_.pass_ns() + scheduler_.pass_held_back_ns()};
        uint64_t until = until_(waiting_, now);
        if (until > now.program_ns) {
            // Looked at again then: if the program's clock jumps meanwhile, it may wait once more.
            schedule(until);
            return;
        }
        Item item = waiting_.front().item;
        waiting_.pop_front();
        give_(item, now); // may clear the queue, or feed it
        // Due by now, the next runs in this same pass.
        if (!waiting_.empty() && !scheduled_) schedule(waiting_.front().due_ns);
    }

    Scheduler& scheduler_;
    EventSource source_;
    Until until_;
    Give give_;
    std::deque<Timed> waiting_;
    bool scheduled_ = false;
    uint64_t generation_ = 0;
};

} // namespace korvex::platform
