// The Win32 window on a thread of its own: the window, its messages and its drawing live there,
// so that painting, resizing, moving (Windows' own modal loop) and a slow display never hold up
// the program, and the window answers whatever the program is doing.
//
// The program's thread talks to it only through its mailbox (platform/common/window_mailbox.h),
// as to the SDL backend's window (platform/sdl/sdl_window.h): at each retrace start it hands over a
// copy of the screen, the colour registers and the mouse service's pointer, which the window thread
// converts once (platform/common/screen_pixels.h, pointer_pixels.h) into a 320x200 32-bit bitmap
// and draws letterboxed with StretchDIBits, nearest pixel (COLORONCOLOR), so the pixels stay crisp;
// it takes the keyboard bytes and the pointer's positions and buttons that the window's messages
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
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/display_settings.h"
#include "platform/common/key_feed.h"
#include "platform/common/pointer_feed.h"
#include "platform/common/window_mailbox.h"
#include "platform/common/window_thread.h"
#include "platform/devices/mouse.h"
#include "platform/win32/win32_keys.h"

namespace korvex::platform::win32 {

class Window final : public WindowMailbox {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens a hidden window on a new thread; on failure returns nullptr and the reason in
    // `error`. Times are nanoseconds since `epoch`.
    static std::unique_ptr<Window> open(const DisplaySettings& settings, TimePoint epoch,
                                        std::string& error);
    ~Window(); // closes the window and ends the thread
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- called from the program's thread: the mailbox's (show, frame, take_input, ...) ---

  private:
    struct Host; // the window's own state, owned by the window thread

    Window(const DisplaySettings& settings, TimePoint epoch);
    uint64_t now_ns() const;
    void wake() override;
    void run(WindowThread::Opening& opening);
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
    void went_away(const char* why);
    void session_ending();
    void apply_requests(Host& host);
    void toggle_fullscreen(Host& host);

    const DisplaySettings settings_;
    const TimePoint epoch_;
    void* hwnd_ = nullptr; // set before open returns; the program's thread only posts to it
    std::atomic<bool> wake_pending_{false};

    WindowThread thread_;
};

} // namespace korvex::platform::win32
