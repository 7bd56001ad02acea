// The time a program has to take its window's close (sdl, win32 windows). The close reaches the
// program at its next service point; a program that reaches none for CLOSE_GRACE_NS after the
// request is stuck, and the window thread ends it rather than leave a window that will not close:
// one line (report.h), then exit status 1 at once (_Exit: nothing of the program's runs any
// more). A close the program took (acknowledged) starts the count again at the next.
// On the window thread only; it allocates nothing and takes no lock but report()'s.
#pragma once

#include <cstdint>

namespace korvex::platform {

constexpr uint64_t CLOSE_GRACE_NS = 3'000'000'000;

class CloseGrace {
  public:
    // After each look at the mailbox: whether a close is waiting for the program, and the
    // window's clock (read only while one waits).
    template <class Now> void check(bool close_requested, Now now_ns) {
        if (!close_requested) {
            requested_at_ = 0;
            return;
        }
        uint64_t now = now_ns();
        if (!requested_at_) requested_at_ = now;
        if (now - requested_at_ > CLOSE_GRACE_NS) end();
    }

  private:
    [[noreturn]] static void end();

    uint64_t requested_at_ = 0; // when the close waiting was requested, 0 while none waits
};

} // namespace korvex::platform
