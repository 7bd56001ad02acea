// The program's side of a backend whose window lives on a thread of its own (sdl, win32): its
// clock, its service points' pump and its waits (Backend::now_ns, pump, idle), the same for
// every such backend. It owns the program's clock (held back after a late wait), the ticker and
// what the ticker watches, the retrace schedule of the shown window, the wait timer, and the
// window's loss as the program's thread has seen it. The backend owns the window, the game
// controllers and the sound device, and passes the window (nullptr while there is none) and the
// controllers to each call.
//
// Its rules (frame_pacing.h gives the pacing itself):
//  - Everything here runs on the program's thread; the ticker's thread only reads the watch.
//  - A wait for time hands over the frame of each retrace start inside it a little before the
//    start (nothing changes the screen while the program waits; the retrace pulse lasts 64 us),
//    and a wait that ends late returns at its deadline on the program's clock.
//  - A wait for input returns as the window brings input, and both end early for what the next
//    service point takes: a close of the window, a lost window, a request to end. A long wait
//    sleeps in steps of WAIT_STEP_NS, so that such a request is taken within one.
//  - Once the window is lost (its thread says so; the request to end is already raised) the
//    program runs on as without a window: no frames, no more calls to it but the mailbox's
//    flags.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/common/frame_pacing.h"
#include "platform/common/ticker.h"
#include "platform/common/window_frames.h"
#include "platform/common/window_mailbox.h"
#include "platform/common/window_service.h"
#include "platform/machine.h"

namespace korvex::platform {

class WindowWaits {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr uint64_t WAIT_STEP_NS = 20'000'000;

    // Times are the host's monotonic clock since `epoch`. `backend_label` ("SDL backend") ends
    // the line the backend's `stuck` says for a wait for a key that can never end: with the
    // window hidden in text mode, gone, or never opened, and no input left.
    // `sleep`: the host's absolute sleep; without one, the monotonic clock's (frame_pacing.h).
    WindowWaits(Backend& backend, TimePoint epoch, const char* backend_label,
                WaitTimer::SleepUntil sleep = {});
    WindowWaits(const WindowWaits&) = delete;
    WindowWaits& operator=(const WindowWaits&) = delete;

    uint64_t host_now() const { return monotonic_ns_since(epoch_); }
    uint64_t now_ns() const { return clock_.now(host_now()); }
    // How far now_ns() is held behind the host's clock (Backend::clock_held_back_ns).
    uint64_t clock_held_back_ns() const { return clock_.held_back(); }

    // The machine served from here on; the ticker starts.
    void attach(Machine& machine);
    // The ticker's end: before the window closes, or at the process's exit on the program's
    // thread. At the end of a process whose threads are gone already, its object is left.
    void ticker_stop() { ticker_.reset(); }
    void ticker_abandon() { (void)ticker_.release(); }

    // The window (not lost) shown, its cleared screen at once, or hidden.
    void show(WindowMailbox& window, bool shown);
    bool window_lost() const { return window_lost_; }

    // Backend::pump: the controllers' sticks (`Controllers` as WindowService::take_sticks takes
    // them; nullptr for none), then the window's close, input, screenshots and due frame.
    template <class Controllers> void pump(WindowMailbox* window, Controllers* controllers) {
        service_due.store(false, std::memory_order_relaxed);
        if (controllers) service_.take_sticks(*machine_, *controllers);
        pump_window(window);
        if (ticker_) ticker_->poke(); // the next event, or frame, may have moved
    }
    // Backend::idle.
    void idle(WaitFor what, uint64_t deadline_ns, WindowMailbox* window);

  private:
    void pump_window(WindowMailbox* window);
    void hand_over(WindowMailbox& window) { WindowService::hand_over(*machine_, window); }
    // Hands over the screen when a retrace has started since the last one handed over.
    void frame_if_due(WindowMailbox* window, uint64_t now) {
        if (window && frames_.take_due(now)) hand_over(*window);
    }
    bool wait_interrupted(const WindowMailbox* window) const;
    void idle_for_time(uint64_t deadline_ns, uint64_t seen_ns, WindowMailbox* window);
    void idle_for_input(uint64_t deadline_ns, WindowMailbox* window);
    void stuck_for_input(const WindowMailbox* window); // the backend's stuck: it does not return

    Backend& backend_;
    const TimePoint epoch_;
    const char* const backend_label_;
    ProgramClock clock_;
    TickerWatch watch_;
    WindowFrames frames_{watch_};
    WaitTimer timer_;
    WindowService service_;
    Machine* machine_ = nullptr;
    bool window_lost_ = false;
    std::unique_ptr<Ticker> ticker_; // last: its thread reads the watch and the clock
};

} // namespace korvex::platform
