// The window thread: everything of SDL's video (the window, its renderer and its events) lives
// on one thread of its own, so that presenting, the host's vsync and a slow compositor never
// hold up the program, and the window answers (resizing, fullscreen, closing) whatever the
// program is doing.
//
// The program's thread talks to it only through this class and its mailbox
// (platform/common/window_mailbox.h): at each retrace start it hands over a copy of the screen,
// the colour registers and the mouse service's pointer (64,768 bytes and the pointer's image),
// which the window thread converts once, draws the pointer over, and shows letterboxed (a frame
// like the one shown is neither converted nor drawn again); it takes the keyboard bytes and the
// pointer's positions and buttons that the window's events produced, stamped with the moment they
// arrived; it learns that the screenshot key was pressed, and that the window was closed.
//
// The host's own cursor is hidden over the window while the service's pointer is shown (the
// program's pointer stands in for it, as on the PC) and shown otherwise, so there is always
// exactly one pointer to see.
//
// Later devices join here: joystick events come in through the same event loop and leave
// through queues like the keyboard's; SDL subsystems are started on this thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/display_settings.h"
#include "platform/common/window_mailbox.h"
#include "platform/common/window_thread.h"
#include "platform/devices/mouse.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_mouse.h"

namespace korvex::platform::sdl {

int display_lost(void* display);

class Window final : public WindowMailbox {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens SDL's video and a hidden window on a new thread; on failure returns nullptr and
    // SDL's reason in `error`. Times are nanoseconds since `epoch`.
    static std::unique_ptr<Window> open(const DisplaySettings& settings, TimePoint epoch,
                                        std::string& error);
    ~Window(); // closes the window and ends the thread (after stop_for_exit: what is left of it)
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- called from the program's thread: the mailbox's (show, frame, take_input, ...), and ---
    // lost(): the connection to the display was lost; the window thread is parked for good and
    // the window takes no more calls but the mailbox's and the destructor.
    // The window thread has shown a frame (the graphics driver is loaded and has drawn).
    bool presented() const { return presented_.load(std::memory_order_acquire); }
    // At the process's exit, from any thread: the window thread stops where it is safe, without
    // closing SDL's video (the process's end closes the connection; the driver's libraries may
    // already be ending). Waits at most a second; a thread that does not stop is left.
    void stop_for_exit();

  private:
    struct Sdl; // the SDL objects, owned by the window thread

    Window(const DisplaySettings& settings, TimePoint epoch);
    uint64_t now_ns() const;
    void wake() override;
    void run(WindowThread::Opening& opening);
    void join_stopped(); // on the program's thread, once stopped_ is seen
    // On the window thread:
    std::string open_video(Sdl& sdl); // empty, or what failed
    static void close_video(Sdl& sdl);
    void handle(Sdl& sdl, const SDL_Event& event);
    void present(Sdl& sdl, bool convert);
    void pointer_event(Sdl& sdl, int x, int y);
    void apply_requests(Sdl& sdl);
    static void toggle_fullscreen(Sdl& sdl);
    static void place_without_manager(Sdl& sdl);

    const DisplaySettings settings_;
    const TimePoint epoch_;
    uint32_t wake_event_ = 0;
    std::atomic<bool> wake_pending_{false};

    // The window thread's own ending, under mutex_ (the rest is the mailbox's; the request to
    // stop is the thread's).
    std::mutex mutex_;
    std::atomic<bool> presented_{false};
    bool exiting_ = false; // under mutex_: stop without closing the video
    bool stopped_ = false; // under mutex_: the thread has left its loop, or parked for good
    std::condition_variable stopped_cv_;
    friend int display_lost(void*);

    WindowThread thread_;
};

} // namespace korvex::platform::sdl
