// The SDL backend: a real clock, a real window, the real keyboard.
//
// The clock is the host's monotonic clock from the moment the backend starts, so the retrace
// schedule (retrace k starts at k * RETRACE_PERIOD_NS) runs at the mode's 70.086 Hz whatever the
// host display does. Waits and frames follow the pacing policy every backend shares
// (platform/common/frame_pacing.h): an absolute sleep to a short measured margin before the
// deadline, then a spin; a wait that ends late returns at its deadline on the program's clock,
// so a late wake makes a late frame, never a skipped retrace. The clock, the pump and the waits
// are those of every backend whose window has a thread of its own (common/window_waits.h); what
// is SDL's here is the window's opening, its messages, and the order of shutdown at exit.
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "korvex/korvex.h"
#include "platform/common/display_settings.h"
#include "platform/common/frame_pacing.h"
#include "platform/common/program_end.h"
#include "platform/common/report.h"
#include "platform/common/window_requests.h"
#include "platform/common/window_waits.h"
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
  public:
    explicit SdlBackend(const Settings& settings)
        : settings_(display_settings(settings)), epoch_(std::chrono::steady_clock::now()),
          waits_(*this, epoch_, "SDL backend"), controllers_on_(settings.on("KORVEX_CONTROLLERS")) {
    }
    ~SdlBackend() override {
        if (process_exiting())
            shut_for_exit(); // the order of shutdown at exit, without closing the video
        else
            close_window();
        SdlBackend* self = this;
        exit_owner.compare_exchange_strong(self, nullptr);
    }

    const char* name() const override { return "sdl"; }

    uint64_t now_ns() const override { return waits_.now_ns(); }
    uint64_t clock_held_back_ns() const override { return waits_.clock_held_back_ns(); }

    void attach(Machine& machine) override {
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
        waits_.attach(machine);
        if (!loaded) return; // the card keeps its own time through the scheduler, silently
        audio_.card_set(&machine.sound_card);
        machine.sound_card.output_attach(&audio_);
        exit_hook_arm(); // after the controllers' start
    }

    bool window_present(std::string& why) override {
        open_window(true);
        bool shown = window_ && !waits_.window_lost();
        why = shown ? "" : window_problem();
        return shown;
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
        if (program_thread) waits_.ticker_stop();
        audio_.stop();
        window_open_.store(false, std::memory_order_relaxed);
        if (window_) window_->stop_for_exit();
        if (program_thread) controllers_.reset();
    }

    void mode_changed(uint8_t mode) override {
        if (mode == 0x13) open_window(false);
        if (window_ && !waits_.window_lost()) waits_.show(*window_, mode == 0x13);
    }

    void pump() override {
        arm_after_drivers();
        waits_.pump(window_.get(), controllers_.get());
    }

    void idle(WaitFor what, uint64_t deadline_ns) override {
        waits_.idle(what, deadline_ns, window_.get());
    }

    void close_window() {
        waits_.ticker_stop();
        window_open_.store(false, std::memory_order_relaxed);
        window_.reset();
        controllers_.reset();
    }

  private:
    // The exit hook again after the drivers a step loads: the audio device's at its opening, the
    // graphics driver's at the window's first frame.
    void arm_after_drivers() {
        if (!armed_audio_ && audio_.device_rate() != 0) {
            armed_audio_ = true;
            exit_hook_arm();
        }
        if (!armed_window_ && window_ && !waits_.window_lost() && !program_ending() &&
            !window_->lost() && window_->presented()) {
            armed_window_ = true;
            exit_hook_arm();
        }
    }

    std::string window_problem() const {
        return waits_.window_lost() ? "the display went away" : window_problem_;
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
            if (!waits_.window_lost() && !window_open_.exchange(true))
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

    const DisplaySettings settings_;
    const std::chrono::steady_clock::time_point epoch_;
    sdl::Audio audio_; // the sound card's device, opened when the card first plays
    std::unique_ptr<sdl::Window> window_;
    WindowWaits waits_; // the clock, the ticker, the frames and the waits
    std::unique_ptr<sdl::Controllers> controllers_;
    const bool controllers_on_;
    std::atomic<bool> window_open_{false};
    bool window_failed_ = false;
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
