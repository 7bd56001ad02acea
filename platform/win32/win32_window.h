// The Win32 window on a thread of its own: the window, its messages and its drawing live there,
// so that painting, resizing, moving (Windows' own modal loop) and a slow display never hold up
// the program, and the window answers whatever the program is doing.
//
// The program's thread talks to it only through this class, as to the SDL backend's window
// (platform/sdl/sdl_window.h): at each retrace start it hands over a copy of the screen, the
// colour registers and the mouse service's pointer, which the window thread converts once
// (platform/common/screen_pixels.h, pointer_pixels.h) into a 320x200 32-bit bitmap and draws
// letterboxed with StretchDIBits, nearest pixel (COLORONCOLOR), so the pixels stay crisp; it takes
// the keyboard bytes and the pointer's positions and buttons that the window's messages
// produced, stamped with the moment they arrived; it learns that the screenshot key was pressed,
// and that the window was closed.
//
// Keys come straight from WM_KEYDOWN/WM_KEYUP and their WM_SYS forms (win32_keys.h); no message
// is translated into characters, and none of the keys reaches Windows' own handling except
// Alt+F4, which closes the window as it does everywhere (the program sees the keys too).
// The left Ctrl that Windows sends before a right Alt on AltGr layouts (and wine before each
// right Ctrl and Alt) is dropped.
// The window going away other than by the program (destroyed from outside, WM_QUIT posted to
// its thread, the session ending) is the display lost (platform/common/program_end.h): one line
// saying so, the request to end raised, lost() true, and the thread ends (at the session's end,
// once the program ended or its grace ran out).
// Fullscreen (Alt+Enter, F11, window_fullscreen_toggle, KORVEX_FULLSCREEN) is a borderless
// window covering the monitor; leaving it restores the window as it was. The host's cursor is
// hidden over the picture while the service's pointer is shown, so there is one pointer to see.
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
#include "platform/common/key_feed.h"
#include "platform/common/pointer_feed.h"
#include "platform/devices/mouse.h"
#include "platform/win32/win32_keys.h"

namespace korvex::platform::win32 {

class Window {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens a hidden window on a new thread; on failure returns nullptr and the reason in
    // `error`. Times are nanoseconds since `epoch`.
    static std::unique_ptr<Window> open(const DisplaySettings& settings, TimePoint epoch,
                                        std::string& error);
    ~Window(); // closes the window and ends the thread
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- called from the program's thread ---
    void show(bool shown);
    void frame(const uint8_t* screen, const uint8_t* dac, const Mouse::PointerImage& pointer);
    // Moves the keyboard bytes and the mouse input that arrived into `keys` and `mouse`, oldest
    // first.
    void take_input(std::vector<TimedByte>& keys, std::vector<MouseInput>& mouse);
    // Presses of the screenshot key since the last call.
    uint32_t take_screenshot_requests() {
        return screenshot_requests_.exchange(0, std::memory_order_acq_rel);
    }
    bool input_waiting() const { return input_waiting_.load(std::memory_order_acquire); }
    bool close_requested() const { return close_requested_.load(std::memory_order_acquire); }
    bool lost() const { return lost_.load(std::memory_order_acquire); }
    // The program took the close (its handler ran): the window stays, and the request is over.
    void acknowledge_close();
    // Returns when input arrives, the window is closed, or at deadline_ns, whichever is first.
    void wait_input(uint64_t deadline_ns);

  private:
    struct Frame {
        std::array<uint8_t, 64000> screen;
        std::array<uint8_t, 768> dac;
        Mouse::PointerImage pointer;
    };
    struct Host; // the window's own state, owned by the window thread

    Window(const DisplaySettings& settings, TimePoint epoch);
    uint64_t now_ns() const;
    void wake();
    void run(std::string& error, std::mutex& started_mutex, std::condition_variable& started_cv,
             bool& started);
    // On the window thread:
    friend struct WindowProcedure;
    std::string open_window(Host& host); // empty, or what failed
    bool service(Host& host);            // false once the window is to close
    void present(Host& host, bool convert);
    void paint(Host& host, void* dc);
    intptr_t message(Host& host, unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled);
    void key_message(Host& host, unsigned msg, uintptr_t wparam, intptr_t lparam);
    bool doubled_left_key(Host& host, const KeyMessage& key, bool pressed);
    void pointer_message(Host& host, int x, int y);
    void queue_input(const std::vector<TimedByte>& bytes);
    void queue_mouse(const std::vector<MouseInput>& inputs);
    void screenshot_requested();
    void request_close();
    void went_away(const char* why);
    void session_ending();
    void apply_requests(Host& host);
    void toggle_fullscreen(Host& host);

    const DisplaySettings settings_;
    const TimePoint epoch_;
    void* hwnd_ = nullptr; // set before open returns; the program's thread only posts to it
    std::atomic<bool> wake_pending_{false};
    std::atomic<bool> quit_{false};

    // Shared with the program's thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable input_cv_;
    bool want_shown_ = false;
    std::unique_ptr<Frame> pending_ = std::make_unique<Frame>();
    uint64_t pending_count_ = 0; // frames handed over
    std::vector<TimedByte> input_;
    std::vector<MouseInput> mouse_input_;
    std::atomic<bool> input_waiting_{false};
    std::atomic<bool> close_requested_{false};
    std::atomic<bool> lost_{false};
    std::atomic<uint32_t> screenshot_requests_{0};

    std::thread thread_;
};

} // namespace korvex::platform::win32
