/*
 * Runs the program thread's side of a window that lives on another thread: it answers service
 * points and sits out waits for time or for input. attach comes first, since pumping and waiting
 * reach the machine through the pointer it sets. pump_window passes the mailbox's input and
 * screenshots to the service and hands over a due frame; both idle loops use the same frame
 * schedule, so the picture stays current while the program waits. Once pump_window has set
 * window_lost_, it stays set, and input waits fall back on the timer.
 */
#include "platform/common/window_waits.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/common/program_end.h"

namespace korvex::platform {

namespace {

WaitTimer::SleepUntil monotonic_sleep(WindowWaits::TimePoint epoch) {
    return [epoch](uint64_t ns) { sleep_until_monotonic(epoch, ns); };
}

} // namespace

WindowWaits::WindowWaits(Backend& backend, TimePoint epoch, const char* backend_label,
                         WaitTimer::SleepUntil sleep)
    : backend_(backend), epoch_(epoch), backend_label_(backend_label),
      timer_([this] { return host_now(); }, sleep ? std::move(sleep) : monotonic_sleep(epoch)) {}

void WindowWaits::attach(Machine& machine) {
    machine_ = &machine;
    ticker_ = std::make_unique<Ticker>(watch_.hooks([this] { return host_now(); }, clock_));
}

void WindowWaits::show(WindowMailbox& window, bool shown) {
    window.show(shown);
    frames_.show(shown, shown ? now_ns() : 0);
    // pump clears this flag before it does its work, so a request raised during a pump is kept for
    // the next one.
    if (shown) service_due.store(true, std::memory_order_relaxed);
}

void WindowWaits::pump_window(WindowMailbox* window) {
    if (!window || window_lost_ || program_ending()) return;
    if (window->lost()) {
        window_lost_ = true;
        frames_.show(false, 0);
        return;
    }
    // The window was closed: the program's handler takes it, once per close; without one, the
    // program ends as its own shutdown would (program_end.h).
    if (window->close_requested()) {
        // Acknowledged first, because taking the request may end the program instead of returning,
        // and a close left standing would be taken again at the next pump.
        window->acknowledge_close();
        close_request_take(END_STATUS_CLOSED);
    }
    service_.take_input(*machine_, *window);
    service_.take_screenshots(*window);
    frame_if_due(window, now_ns());
}

void WindowWaits::idle(WaitFor what, uint64_t deadline_ns, WindowMailbox* window) {
    WaitingInLibrary waiting(watch_); // the ticker lets this wait's moments be
    uint64_t seen = clock_.wait_begin(host_now());
    if (what == WaitFor::input)
        idle_for_input(deadline_ns, window);
    else
        idle_for_time(deadline_ns, seen, window);
}

// Only looks and takes nothing: a close or a loss stays in the mailbox for the next pump_window to
// act on.
bool WindowWaits::wait_interrupted(const WindowMailbox* window) const {
    if (end_request_pending()) return true;
    return window && !window_lost_ && (window->close_requested() || window->lost());
}

void WindowWaits::idle_for_time(uint64_t deadline_ns, uint64_t seen_ns, WindowMailbox* window) {
    for (;;) {
        uint64_t now = now_ns();
        frame_if_due(window, now);
        if (now >= deadline_ns) {
            clock_.wait_end(deadline_ns, seen_ns, host_now());
            return;
        }
        if (wait_interrupted(window)) return;
        uint64_t start = frames_.next_within(deadline_ns); // frames show only with a window
        if (start != UINT64_MAX && window) {
            timer_.sleep_towards(start);
            hand_over(*window);
            // Marks this start as served; otherwise frame_if_due could hand over the same frame
            // again on the next turn.
            frames_.taken(start);
            continue;
        }
        // now is below the deadline here, so the difference cannot wrap. A 50 ms wait with no
        // retrace in it sleeps towards 20 ms, then 40 ms, and leaves the last 10 ms to wait_until.
        if (deadline_ns - now > WAIT_STEP_NS)
            timer_.sleep_towards(now + WAIT_STEP_NS);
        else
            timer_.wait_until(deadline_ns);
    }
}

void WindowWaits::idle_for_input(uint64_t deadline_ns, WindowMailbox* window) {
    // Comes before the stuck test, so that a pending end or close reaches its service point and is
    // not reported as a wait without end.
    if (wait_interrupted(window)) return;
    bool waiting = machine_->input_pending() || (window && window->input_waiting());
    if (!frames_.shown() && !waiting) stuck_for_input(window);
    for (;;) {
        if (wait_interrupted(window) || (window && window->input_waiting())) return;
        uint64_t now = now_ns();
        frame_if_due(window, now);
        if (now >= deadline_ns) return;
        uint64_t until = deadline_ns;
        // next_within answers UINT64_MAX when there is no start to wait for, and min then keeps
        // the deadline.
        until = std::min(until, frames_.next_within(until));
        if (until - now > WAIT_STEP_NS) until = now + WAIT_STEP_NS;
        if (window && !window_lost_)
            window->wait_input(epoch_, until);
        else
            timer_.wait_until(until);
    }
}

void WindowWaits::stuck_for_input(const WindowMailbox* window) {
    const char* why = window_lost_ ? "the window went away"
                      : window     ? "the window is hidden in text mode"
                                   : "there is no window";
    std::string line =
        std::string("a wait for a key can never end: ") + why + " (" + backend_label_ + ")";
    backend_.stuck(line.c_str());
}

} // namespace korvex::platform
