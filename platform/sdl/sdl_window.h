// The window thread: everything of SDL's video (the window, its renderer and its events) lives
// on one thread of its own, so that presenting, the host's vsync and a slow compositor never
// hold up the program, and the window answers (resizing, fullscreen, closing) whatever the
// program is doing.
//
// The program's thread talks to it only through this class: at each retrace start it hands
// over a copy of the screen and the colour registers (64,768 bytes), which the window thread
// converts once and shows letterboxed; it takes the keyboard bytes that the window's events
// produced, stamped with the moment they arrived; and it learns that the window was closed.
//
// Later devices join here: the host pointer (mapped back through the letterbox, drawn over the
// converted frame before it is shown) and joystick events come in through the same event loop
// and leave through queues like the keyboard's; SDL subsystems are started on this thread.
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

#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_settings.h"

namespace korvex::platform::sdl {

class Window {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens SDL's video and a hidden window on a new thread; on failure returns nullptr and
    // SDL's reason in `error`. Times are nanoseconds since `epoch`.
    static std::unique_ptr<Window> open(const DisplaySettings& settings, TimePoint epoch,
                                        std::string& error);
    ~Window(); // closes the window and ends the thread
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- called from the program's thread ---
    void show(bool shown);
    void frame(const uint8_t* screen, const uint8_t* dac);
    // Moves the keyboard bytes that arrived into `out`, oldest first.
    void take_input(std::vector<TimedByte>& out);
    bool input_waiting() const { return input_waiting_.load(std::memory_order_acquire); }
    bool close_requested() const { return close_requested_.load(std::memory_order_acquire); }
    // Returns when input arrives, the window is closed, or at deadline_ns, whichever is first.
    void wait_input(uint64_t deadline_ns);

  private:
    struct Frame {
        std::array<uint8_t, 64000> screen;
        std::array<uint8_t, 768> dac;
    };
    struct Sdl; // the SDL objects, owned by the window thread

    Window(const DisplaySettings& settings, TimePoint epoch);
    uint64_t now_ns() const;
    void wake();
    void run(std::string& error, std::mutex& started_mutex, std::condition_variable& started_cv,
             bool& started);
    // On the window thread:
    std::string open_video(Sdl& sdl); // empty, or what failed
    static void close_video(Sdl& sdl);
    void handle(Sdl& sdl, const SDL_Event& event);
    void present(Sdl& sdl, bool convert);
    void queue_input(const std::vector<TimedByte>& bytes);
    void request_close();

    const DisplaySettings settings_;
    const TimePoint epoch_;
    uint32_t wake_event_ = 0;
    std::atomic<bool> wake_pending_{false};

    // Shared with the program's thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable input_cv_;
    bool want_shown_ = false;
    bool quit_ = false;
    std::unique_ptr<Frame> pending_ = std::make_unique<Frame>();
    uint64_t pending_count_ = 0; // frames handed over
    std::vector<TimedByte> input_;
    std::atomic<bool> input_waiting_{false};
    std::atomic<bool> close_requested_{false};

    std::thread thread_;
};

} // namespace korvex::platform::sdl
