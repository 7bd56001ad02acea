// The machine's one queue of timed events.
//
//   event     a moment (the backend's clock, ns), the device that queued it, and what runs then
//   order     by moment, then by order of queuing: two events of one moment run as queued,
//             whichever devices queued them
//   delivery  run_due(now) runs every event due by `now`, in that order, on the caller's
//             thread; an event may queue more (a timer its next tick), and those due by `now`
//             run in the same pass
//
// Devices never deliver their own interrupts: a keyboard byte, a mouse movement, a timer tick
// or a sound-card block is an event here, and the machine runs the events at service points.
// The headless backend moves its virtual clock from event to event, so every device sees the
// moment it would see on a real machine. The queue belongs to the program's thread; only
// `service_due` is touched from elsewhere (a window thread, a ticker).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::platform {

// Raised whenever an event is queued (and by backends that bring in outside input); a service
// point with it low costs one load and a compare.
extern std::atomic<bool> service_due;
// The earliest queued moment (UINT64_MAX for none), kept for a backend that raises service_due
// from another thread when that moment comes (common/ticker.h); stored sequentially consistent,
// which the ticker's handshake needs.
extern std::atomic<uint64_t> service_next_due;

enum class EventSource : uint8_t { keyboard, mouse, timer, sound_card, game_port };
constexpr size_t EVENT_SOURCES = 5;

class Scheduler {
  public:
    using Action = std::function<void()>;

    void queue(uint64_t due_ns, EventSource source, Action action);
    // Runs everything due by now_ns in order; returns how many events ran. `held_back_ns`: how
    // far that moment is behind the host's clock (a backend's clock held after a late wait).
    size_t run_due(uint64_t now_ns, uint64_t held_back_ns = 0);
    // The pass under way, or the last one: its now_ns, which an event's action reads as the
    // moment it runs (it may run later than it was due), and how far that is held back.
    uint64_t pass_ns() const { return pass_ns_; }
    uint64_t pass_held_back_ns() const { return pass_held_back_ns_; }

    // UINT64_MAX when nothing is queued.
    uint64_t next_due() const { return events_.empty() ? UINT64_MAX : events_.front().due_ns; }
    uint64_t next_due(EventSource source) const;
    // The latest moment among the source's queued events (0 when it has none).
    uint64_t last_due(EventSource source) const;
    size_t pending(EventSource source) const { return counts_[index(source)]; }
    size_t pending() const { return events_.size(); }
    // Drops the source's queued events without running them.
    void clear(EventSource source);

  private:
    struct Event {
        uint64_t due_ns;
        uint64_t order;
        EventSource source;
        Action action;
    };
    // A heap with the earliest (moment, order) on top.
    static bool later(const Event& a, const Event& b) {
        return a.due_ns != b.due_ns ? a.due_ns > b.due_ns : a.order > b.order;
    }
    static size_t index(EventSource s) { return static_cast<size_t>(s); }

    std::vector<Event> events_;
    size_t counts_[EVENT_SOURCES] = {};
    uint64_t next_order_ = 0;
    uint64_t pass_ns_ = 0;
    uint64_t pass_held_back_ns_ = 0;
};

} // namespace korvex::platform
