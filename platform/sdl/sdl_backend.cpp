// The SDL backend: a real clock, a real window, the real keyboard.
//
// The clock is the host's monotonic clock from the moment the backend starts, so the retrace
// schedule (retrace k starts at k * RETRACE_PERIOD_NS) runs at the mode's 70.086 Hz whatever the
// host display does. Waits and frames follow the pacing policy every backend shares
// (platform/common/frame_pacing.h): an absolute sleep to a short measured margin before the
// deadline, then a spin; a wait that ends late returns at its deadline on the program's clock,
// so a late wake makes a late frame, never a skipped retrace.
// At each retrace start while the 320x200 mode is on, the screen and colour registers are handed
// to the window thread (sdl_window.h), which converts and shows them; the program's thread never
// waits for the host's display. The window opens hidden at the first switch to mode 13h and is
// hidden again in text mode, where the program's output is its console's.
//
// Keyboard bytes and the host pointer's positions and buttons from the window are moved into
// the keyboard controller and the mouse service at service points, and so are the game
// controllers' sticks (sdl_controllers.h, from the start, window or not) into the game port.
// The window thread raises service_due as its events arrive, so that a program polling key_down
// or mouse_left sees its input at once; a ticker (common/ticker.h) raises it at the moment each
// timed event (a timer tick) is due and at each retrace start while the window shows, so that a
// program polling timer_tick sees the tick then and a program that never waits has its frames
// handed over on time. Nothing beats in between.
// The mouse service's pointer, when shown, goes with each frame and is drawn over it in the window.
// The screenshot key calls the program's saver here, at a service point on the program's thread
// (never on the window's). Closing the window calls the program's close handler there too; a
// program without one ends as its own shutdown would: lib_close, then exit status 0; SIGINT and
// SIGTERM and a lost display are close requests too (common/program_end.h). When no window can
// be opened the program runs on without one, and says so once, unless it asked (window_present).
// The order of shutdown at exit is this backend's (shut_for_exit, exit_hook_arm). The sound card
// plays into an audio device whose own thread runs the card and its interrupt handler
// (sdl_audio.h). SDL2 itself is opened when the backend attaches (sdl_api.h); without it the
// program runs on as without a window, silent and without controllers, and says so once.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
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
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_controllers.h"
#include "platform/sdl/sdl_window.h"
// Last: it routes SDL's names through the library loaded at run time.
#include "platform/sdl/sdl_api.h"

namespace korvex::platform {

namespace {

class SdlBackend;
// The backend whose threads the exit hook stops: the one machine's.
std::atomic<SdlBackend*> exit_owner{nullptr};
void exit_hook(int status);

// Exit handlers run in the reverse order of their registration, and every library loaded after
// a registration (the graphics driver the window thread loads, the audio driver's) registers its
// own after it: those run first, while a thread of ours may still be inside them. So the hook is
// registered again after each step that loads libraries (SDL's start, the window's first frame,
// the audio device's opening), and runs, once, before any of theirs. A few registrations per
// process; further steps add none.
// (on_exit where there is one, to know the status: see exit_hook.)
void exit_hook_arm() {
    static std::atomic<int> armed{0};
    if (armed.fetch_add(1) >= 8) return;
#ifdef __GLIBC__
    on_exit([](int status, void*) { exit_hook(status); }, nullptr);
#else
    std::atexit([] { exit_hook(-1); });
#endif
}

class SdlBackend final : public Backend {
    static constexpr uint64_t WAIT_STEP_NS = 20'000'000;

  public:
    explicit SdlBackend(const Settings& settings)
        : settings_(display_settings(settings)), epoch_(std::chrono::steady_clock::now()),
          timer_([this] { return host_now(); }, epoch_),
          controllers_on_(settings.on("KORVEX_CONTROLLERS")) {}
    ~SdlBackend() override {
        if (process_exiting())
            shut_for_exit(); // the order of shutdown at exit, without closing the video
        else
            close_window();
        SdlBackend* self = this;
        exit_owner.compare_exchange_strong(self, nullptr);
    }

    const char* name() const override { return "sdl"; }

    uint64_t now_ns() const override { return clock_.now(host_now()); }
    uint64_t clock_held_back_ns() const override { return clock_.held_back(); }

    void attach(Machine& machine) override {
        machine_ = &machine;
        program_thread_ = std::this_thread::get_id();
        precise_sleeps_on_this_thread(); // the program's thread, whose waits pace the frames
        // SDL2 is opened here, when this backend is chosen, and never by a headless program.
        // Without it the program runs on as it does without a window: no sound, no controllers.
        std::string why;
        bool loaded = sdl::sdl_api_load(why);
        if (!loaded) { // said when the window is first wanted (open_window)
            window_failed_ = true;
            sdl_missing_ = true;
            window_problem_ = why;
        }
        exit_owner.store(this);
        exit_hook_arm();
        if (loaded && controllers_on_) {
            std::string error;
            controllers_ = sdl::Controllers::open(epoch_, error);
            if (!controllers_) report("no game controllers (%s)", error.c_str());
        }
        ticker_ = std::make_unique<Ticker>(watch_.hooks([this] { return host_now(); }, clock_));
        if (!loaded) return; // the card keeps its own time through the scheduler, silently
        audio_.card_set(&machine.sound_card);
        machine.sound_card.output_attach(&audio_);
        exit_hook_arm(); // after the controllers' start
    }

    bool window_present(std::string& why) override {
        open_window(true);
        why = window_ && !window_lost_ ? "" : window_problem_;
        return window_ && !window_lost_;
    }

    // The process is ending (the exit hook): the order of shutdown is this one. The ticker
    // first (it only raises service_due); the audio device's thread, which runs the card's
    // interrupt handler, before the card and the library state go; then the window thread,
    // stopped where it is safe without closing the video; the controllers' thread last. The
    // static machine, destroyed after this, finds nothing left running.
    bool window_lost() const { return window_ && window_->lost(); }

    void shut_for_exit() {
        if (shut_.exchange(true)) return;
        bool program_thread = std::this_thread::get_id() == program_thread_;
        // Another thread's exit() leaves the machine standing under the program's thread, which
        // may still use the ticker and read the controllers' queue: their threads are left to
        // the process's end.
        if (program_thread) ticker_.reset();
        audio_.stop();
        window_open_.store(false, std::memory_order_relaxed);
        if (window_) window_->stop_for_exit();
        if (program_thread) controllers_.reset();
    }

    void mode_changed(uint8_t mode) override {
        if (mode == 0x13) {
            open_window(false);
            if (!window_ || window_lost_) return;
            window_->show(true);
            frames_.show(true, now_ns()); // the cleared screen, at once
            service_due.store(true, std::memory_order_relaxed);
        } else if (window_ && !window_lost_) {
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

    void close_window() {
        ticker_.reset();
        window_open_.store(false, std::memory_order_relaxed);
        window_.reset();
        controllers_.reset();
    }

  private:
    void pump_window() {
        if (controllers_) service_.take_sticks(*machine_, *controllers_);
        if (!armed_audio_ && audio_.device_rate() != 0) {
            armed_audio_ = true;
            exit_hook_arm(); // after the audio driver's libraries
        }
        if (!window_ || window_lost_ || program_ending()) return;
        if (window_->lost()) {
            lose_window();
            return;
        }
        if (!armed_window_ && window_->presented()) {
            armed_window_ = true;
            exit_hook_arm(); // after the graphics driver's libraries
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

    // `asked`: the program asked whether there is a window (window_present) and says itself
    // what it does without one; otherwise the library says once that it runs on.
    void open_window(bool asked) {
        if (asked) window_asked_ = true;
        if (!window_ && !window_failed_) {
            std::string error;
            window_ = sdl::Window::open(settings_, epoch_, error);
            if (!window_) {
                window_failed_ = true;
                window_problem_ = error;
            }
        }
        if (window_) {
            if (!window_lost_ && !window_open_.exchange(true))
                exit_hook_arm(); // after SDL's video starts
            return;
        }
        if (window_asked_ || window_told_) return;
        window_told_ = true;
        if (sdl_missing_)
            report("no window, sound or game controllers (%s); the program runs on "
                   "without them (KORVEX_PLATFORM=headless does so on purpose)",
                   window_problem_.c_str());
        else
            report("no window (%s); the program runs on without one (set DISPLAY "
                   "to show it, or KORVEX_PLATFORM=headless to run without one on "
                   "purpose)",
                   window_problem_.c_str());
    }

    // The display went away (the window thread has said so and is parked): from here on the
    // program runs as without a window; the request to end (or close) is already raised.
    void lose_window() {
        window_lost_ = true;
        window_problem_ = "the display went away";
        frames_.show(false, 0);
        window_open_.store(false, std::memory_order_relaxed);
    }

    void hand_over() { WindowService::hand_over(*machine_, *window_); }

    // Hands over the screen when a retrace has started since the last one handed over.
    void frame_if_due(uint64_t now) {
        if (frames_.take_due(now)) hand_over();
    }

    // Something for the program's next service point, which ends the wait early: a close of the
    // window, a lost display, a request to end (a signal).
    bool wait_interrupted() const {
        if (end_request_pending()) return true;
        return window_ && !window_lost_ && (window_->close_requested() || window_->lost());
    }

    // Nothing changes the screen while the program waits here, so the frame of a retrace start
    // inside the wait can be handed over a little before it: the retrace pulse lasts 64 us, and
    // the moment the program's loop must see it then costs nothing but the clock read. A long
    // wait sleeps in steps, so that a request to end is taken within one.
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

    void idle_for_input(uint64_t deadline_ns) {
        if (wait_interrupted()) return;
        bool waiting = machine_->input_pending() || (window_ && window_->input_waiting());
        if (!frames_.shown() && !waiting)
            stuck("a wait for a key can never end: the window is hidden in text mode (SDL "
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
    ProgramClock clock_; // the host's, held back after a late wait
    TickerWatch watch_;
    WindowFrames frames_{watch_};
    WaitTimer timer_;
    Machine* machine_ = nullptr;
    sdl::Audio audio_; // the sound card's device, opened when the card first plays
    std::unique_ptr<sdl::Window> window_;
    std::unique_ptr<Ticker> ticker_;
    std::unique_ptr<sdl::Controllers> controllers_;
    WindowService service_;
    const bool controllers_on_;
    std::atomic<bool> window_open_{false};
    bool window_failed_ = false;
    bool window_lost_ = false;
    bool window_asked_ = false;
    bool window_told_ = false; // the line saying there is no window was printed
    bool sdl_missing_ = false;
    std::string window_problem_;
    bool armed_window_ = false, armed_audio_ = false;
    std::atomic<bool> shut_{false};
    std::thread::id program_thread_;
};

void exit_hook(int status) {
    SdlBackend* owner = exit_owner.load();
    if (!owner) return;
    // A lost display's window thread is parked inside Xlib holding the connection's lock, which
    // the graphics libraries' own exit code waits for: the process ends here, its output flushed.
    if (owner->window_lost() && status >= 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    owner->shut_for_exit();
}

} // namespace

std::unique_ptr<Backend> make_sdl_backend(const Settings& settings) {
    return std::make_unique<SdlBackend>(settings);
}

} // namespace korvex::platform
