/*
 * Keeps the events as a binary heap in a vector, with a count per source beside it: the earliest
 * event is at the front, while queries about one source scan the whole vector.
 */
#include "platform/scheduler.h"

#include <algorithm>

namespace korvex::platform {

std::atomic<bool> service_due{false};
std::atomic<uint64_t> service_next_due{UINT64_MAX};

void Scheduler::queue(uint64_t due_ns, EventSource source, Action action) {
    events_.push_back(Event{due_ns, next_order_++, source, std::move(action)});
    std::push_heap(events_.begin(), events_.end(), later);
    ++counts_[index(source)];
    // The front's moment, not due_ns: queuing 500 while 300 waits stores 300.
    service_next_due.store(events_.front().due_ns); // seq_cst: see common/ticker.cpp
    service_due.store(true, std::memory_order_relaxed);
}

size_t Scheduler::run_due(uint64_t now_ns, uint64_t held_back_ns) {
    size_t ran = 0;
    pass_ns_ = now_ns;
    pass_held_back_ns_ = held_back_ns;
    while (!events_.empty() && events_.front().due_ns <= now_ns) {
        std::pop_heap(events_.begin(), events_.end(), later);
        // Taken off the heap and out of the count before its action runs, since the action may
        // queue more and so reallocate events_.
        Event event = std::move(events_.back());
        events_.pop_back();
        --counts_[index(event.source)];
        event.action();
        ++ran;
    }
    if (ran) service_next_due.store(next_due());
    return ran;
}

uint64_t Scheduler::next_due(EventSource source) const {
    uint64_t due = UINT64_MAX;
    for (const Event& e : events_)
        if (e.source == source && e.due_ns < due) due = e.due_ns;
    return due;
}

uint64_t Scheduler::last_due(EventSource source) const {
    uint64_t due = 0;
    for (const Event& e : events_)
        if (e.source == source && e.due_ns > due) due = e.due_ns;
    return due;
}

void Scheduler::clear(EventSource source) {
    if (counts_[index(source)] == 0) return;
    // Erasing breaks the heap order, hence the rebuild; the order numbers are kept, so ties still
    // run as queued.
    std::erase_if(events_, [source](const Event& e) { return e.source == source; });
    std::make_heap(events_.begin(), events_.end(), later);
    counts_[index(source)] = 0;
    service_next_due.store(next_due());
}

} // namespace korvex::platform
