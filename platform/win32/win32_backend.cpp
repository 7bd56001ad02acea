// The Win32 backend: a real clock, a Win32 window, the keyboard's own scan codes, waveOut and
// XInput, with nothing to load but what Windows has. It works as the SDL backend does
// (platform/sdl/sdl_backend.cpp), piece for piece, with the same clock, pump and waits
// (common/window_waits.h):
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
// returns within WindowWaits::WAIT_STEP_NS to take them. When no window can be opened (no display)
// the program runs on without one, and says so once. The sound card plays into a waveOut device
// whose own thread runs the card and its interrupt handler (win32_audio.h).
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "korvex/korvex.h"
#include "platform/common/display_settings.h"
#include "platform/common/report.h"
#include "platform/common/window_requests.h"
#include "platform/common/window_waits.h"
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
  public:
    explicit Win32Backend(const Settings& settings)
        : settings_(display_settings(settings)), epoch_(std::chrono::steady_clock::now()),
          sleep_(epoch_),
          waits_(*this, epoch_, "Win32 backend", [this](uint64_t at) { sleep_.until(at); }),
          controllers_on_(settings.on("KORVEX_CONTROLLERS")) {}
    ~Win32Backend() override {
        // Torn down by Windows (korvex.dll's exit handlers): the threads are gone already, and
        // what they held stays held. Leave their objects to the process's end.
        if (win32::process_ending()) {
            waits_.ticker_abandon();
            (void)window_.release();
            (void)controllers_.release();
            return;
        }
        close_window();
    }

    const char* name() const override { return "win32"; }

    uint64_t now_ns() const override { return waits_.now_ns(); }
    uint64_t clock_held_back_ns() const override { return waits_.clock_held_back_ns(); }

    void attach(Machine& machine) override {
        if (controllers_on_) {
            std::string error;
            controllers_ = Controllers::open(epoch_, error);
            if (!controllers_) report("no game controllers (%s)", error.c_str());
        }
        waits_.attach(machine);
        audio_.card_set(&machine.sound_card);
        machine.sound_card.output_attach(&audio_);
    }

    bool window_present(std::string& why) override {
        open_window(true);
        bool shown = window_ && !waits_.window_lost();
        why = shown ? "" : window_problem();
        return shown;
    }

    void mode_changed(uint8_t mode) override {
        if (waits_.window_lost()) return;
        if (mode == 0x13) open_window(false);
        if (window_) waits_.show(*window_, mode == 0x13);
    }

    void pump() override { waits_.pump(window_.get(), controllers_.get()); }

    void idle(WaitFor what, uint64_t deadline_ns) override {
        waits_.idle(what, deadline_ns, window_.get());
    }

  private:
    std::string window_problem() const {
        return waits_.window_lost() ? "the window went away" : window_problem_;
    }

    void close_window() {
        waits_.ticker_stop();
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
        }
    }

    void say_no_window() {
        window_said_ = true;
        report("%s; the program runs on without one (KORVEX_PLATFORM=headless does so on "
               "purpose)",
               window_problem_.c_str());
    }

    const DisplaySettings settings_;
    const std::chrono::steady_clock::time_point epoch_;
    HostSleep sleep_;
    win32::Audio audio_; // the sound card's device, opened when the card first plays
    std::unique_ptr<Window> window_;
    std::string window_problem_;
    bool window_said_ = false;
    WindowWaits waits_; // the clock, the ticker, the frames and the waits
    std::unique_ptr<Controllers> controllers_;
    const bool controllers_on_;
    bool window_failed_ = false;
};

} // namespace

std::unique_ptr<Backend> make_win32_backend(const Settings& settings) {
    return std::make_unique<Win32Backend>(settings);
}

} // namespace korvex::platform
