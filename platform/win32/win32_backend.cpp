// The Win32 backend: a real clock, a Win32 window, the keyboard's own scan codes, waveOut and
// XInput, with nothing to load but what Windows has. It works as the SDL backend does
// (platform/sdl/sdl_backend.cpp), piece for piece:
//
// The clock is the host's monotonic clock from the moment the backend starts; waits and frames
// follow the pacing policy every backend shares (platform/common/frame_pacing.h): at each
// retrace start while the 320x200 mode is on the screen and colour registers are handed to the
// window thread (win32_window.h), which converts and draws them; the program's thread never
// waits for the host's display. Its sleeps are Windows' finest (win32_sleep.h).
//
// The window opens hidden at the first switch to mode 13h and is hidden again in text mode.
// Keyboard bytes, the pointer's positions and buttons, and the pads' sticks (win32_controllers.h,
// from the start, window or not) are moved into the devices at service points; the window
// thread raises service_due as they arrive, and a ticker (common/ticker.h) at the moment each
// timed event is due and at each retrace start while the window shows. The screenshot key calls the
// program's saver at a service point on the program's thread; closing the window calls the
// program's close handler there too, and a program without one ends as its own shutdown would:
// lib_close, then exit status 0. Ctrl+C and the console's other events, and the window going
// away other than by the program, are close requests too (common/program_end.h); every wait
// returns within WAIT_STEP_NS to take them. When no window can be opened (no display) the program
// runs on without one, and says so once. The sound card plays into a waveOut device whose own
// thread runs the card and its interrupt handler (win32_audio.h).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "korvex/korvex.h"
#include "platform/common/display_settings.h"
#include "platform/common/frame_pacing.h"
#include "platform/common/program_end.h"
#include "platform/common/report.h"
#include "platform/common/ticker.h"
#include "platform/common/window_frames.h"
#include "platform/common/window_requests.h"
#include "platform/common/window_service.h"
#include "platform/machine.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_controllers.h"
#include "platform/win32/win32_ending.h"
#include "platform/win32/win32_sleep.h"
#include "platform/win32/win32_window.h"

namespace korvex::platform {

namespace {

using win32::Controllers;
using win32::HostSleep;
using win32::Window;

class Win32Backend final : public Backend {
    static constexpr uint64_t WAIT_STEP_NS = 20'000'000;

  public:
    explicit Win32Backend(const Settings& settings)
        : settings_(display_settings(settings)), epoch_(std::chrono::steady_clock::now()),
          sleep_(epoch_),
          timer_([this] { return host_now(); }, [this](uint64_t at) { sleep_.until(at); }),
          controllers_on_(settings.on("KORVEX_CONTROLLERS")) {}
    ~Win32Backend() override {
        // Torn down by Windows (korvex.dll's exit handlers): the threads are gone already, and
        // what they held stays held. Leave their objects to the process's end.
        if (win32::process_ending()) {
            (void)ticker_.release();
            (void)window_.release();
            (void)controllers_.release();
            return;
        }
        close_window();
    }

    const char* name() const override { return "win32"; }

    uint64_t now_ns() const override { return clock_.now(host_now()); }
    uint64_t clock_held_back_ns() const override { return clock_.held_back(); }

    void attach(Machine& machine) override {
        machine_ = &machine;
        if (controllers_on_) {
            std::string error;
            controllers_ = Controllers::open(epoch_, error);
            if (!controllers_)
                std::fprintf(stderr, "korvex: no game controllers (%s)\n", error.c_str());
        }
        ticker_ = std::make_unique<Ticker>(watch_.hooks([this] { return host_now(); }, clock_));
        audio_.card_set(&machine.sound_card);
        machine.sound_card.output_attach(&audio_);
    }

    bool window_present(std::string& why) override {
        open_window(true);
        why = window_ && !window_lost_ ? "" : window_problem_;
        return window_ && !window_lost_;
    }

    void mode_changed(uint8_t mode) override {
        if (window_lost_) return;
        if (mode == 0x13) {
            open_window(false);
            if (!window_) return;
            window_->show(true);
            frames_.show(true, now_ns()); // the cleared screen, at once
            service_due.store(true, std::memory_order_relaxed);
        } else if (window_) {
            window_->show(false);
            frames_.show(false, 0);
        }
    }

    void pump() override {
        service_due.store(false, std::memory_order_relaxed);
        pump_window();
        if (ticker_) ticker_->poke(); // the next event, or frame, may have moved
    }

    void idle(WaitFor what, uint64_t deadline_ns) override {
        WaitingInLibrary waiting(watch_); // the ticker lets this wait's moments be
        uint64_t seen = clock_.wait_begin(host_now());
        if (what == WaitFor::input)
            idle_for_input(deadline_ns);
        else
            idle_for_time(deadline_ns, seen);
    }

  private:
    void pump_window() {
        if (controllers_) service_.take_sticks(*machine_, *controllers_);
        if (!window_ || window_lost_ || program_ending()) return;
        if (window_->lost()) {
            lose_window();
            return;
        }
        if (window_->close_requested()) take_close();
        service_.take_input(*machine_, *window_);
        service_.take_screenshots(*window_);
        frame_if_due(now_ns());
    }

    uint64_t host_now() const {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - epoch_)
                                         .count());
    }

    void close_window() {
        ticker_.reset();
        window_open_.store(false, std::memory_order_relaxed);
        window_.reset();
        controllers_.reset();
    }

    // `asked`: the program asked whether there is a window (window_present) and says itself
    // what it does without one; otherwise the library says so, once.
    void open_window(bool asked) {
        if (window_) return;
        if (window_failed_) {
            if (!asked && !window_said_) say_no_window();
            return;
        }
        std::string error;
        window_ = Window::open(settings_, epoch_, error);
        if (!window_) {
            window_failed_ = true;
            window_problem_ = "no window (" + error + ")";
            if (!asked) say_no_window();
            return;
        }
        window_open_.store(true, std::memory_order_relaxed);
    }

    void hand_over() { WindowService::hand_over(*machine_, *window_); }

    void frame_if_due(uint64_t now) {
        if (frames_.take_due(now)) hand_over();
    }

    // Nothing changes the screen while the program waits here, so the frame of a retrace start
    // inside the wait is handed over as it comes, a little before it.
    void idle_for_time(uint64_t deadline_ns, uint64_t seen_ns) {
        for (;;) {
            uint64_t now = now_ns();
            frame_if_due(now);
            if (now >= deadline_ns) {
                clock_.wait_end(deadline_ns, seen_ns, host_now());
                return;
            }
            if (wait_interrupted()) return;
            uint64_t start = frames_.next_within(deadline_ns);
            if (start != UINT64_MAX) {
                timer_.sleep_towards(start);
                hand_over();
                frames_.taken(start);
                continue;
            }
            if (deadline_ns - now > WAIT_STEP_NS)
                timer_.sleep_towards(now + WAIT_STEP_NS);
            else
                timer_.wait_until(deadline_ns);
        }
    }

    // Something for the program's next service point, which ends the wait early: a close of the
    // window, the window gone, a request to end (a console event).
    bool wait_interrupted() const {
        if (end_request_pending()) return true;
        return window_ && !window_lost_ && (window_->close_requested() || window_->lost());
    }

    // The window went away (its thread said so and has ended): from here on the program runs
    // as without a window; the request to end (or close) is already raised.
    void lose_window() {
        window_lost_ = true;
        window_problem_ = "the window went away";
        frames_.show(false, 0);
        window_open_.store(false, std::memory_order_relaxed);
    }

    void idle_for_input(uint64_t deadline_ns) {
        if (wait_interrupted()) return;
        bool waiting = machine_->input_pending() || (window_ && window_->input_waiting());
        if (!frames_.shown() && !waiting)
            stuck("a wait for a key can never end: the window is hidden in text mode (Win32 "
                  "backend)");
        for (;;) {
            if (wait_interrupted() || (window_ && window_->input_waiting())) return;
            uint64_t now = now_ns();
            frame_if_due(now);
            if (now >= deadline_ns) return;
            uint64_t until = deadline_ns;
            until = std::min(until, frames_.next_within(until));
            if (until - now > WAIT_STEP_NS) until = now + WAIT_STEP_NS;
            if (window_ && !window_lost_)
                window_->wait_input(epoch_, until);
            else
                timer_.wait_until(until);
        }
    }

    // The window was closed: the program's handler takes it, once per close; without one, the
    // program ends as its own shutdown would (program_end.h).
    void take_close() {
        window_->acknowledge_close();
        close_request_take(END_STATUS_CLOSED);
    }

    const DisplaySettings settings_;
    const std::chrono::steady_clock::time_point epoch_;
    HostSleep sleep_;
    ProgramClock clock_; // the host's, held back after a late wait
    TickerWatch watch_;
    WindowFrames frames_{watch_};
    WaitTimer timer_;
    Machine* machine_ = nullptr;
    win32::Audio audio_; // the sound card's device, opened when the card first plays
    void say_no_window() {
        window_said_ = true;
        report("%s; the program runs on without one (KORVEX_PLATFORM=headless does so on "
               "purpose)",
               window_problem_.c_str());
    }

    std::unique_ptr<Window> window_;
    std::string window_problem_;
    bool window_said_ = false;
    std::unique_ptr<Ticker> ticker_;
    std::unique_ptr<Controllers> controllers_;
    WindowService service_;
    const bool controllers_on_;
    std::atomic<bool> window_open_{false};
    bool window_failed_ = false;
    bool window_lost_ = false;
};

} // namespace

std::unique_ptr<Backend> make_win32_backend(const Settings& settings) {
    return std::make_unique<Win32Backend>(settings);
}

} // namespace korvex::platform
