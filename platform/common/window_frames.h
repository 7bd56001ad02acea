// The frames of a window shown at retrace starts, for the backends whose window lives on a
// thread of its own (sdl, win32): the schedule (frame_pacing.h) runs while the window shows, and
// the ticker's watch (ticker.h) always holds the next retrace start whose frame is due, so that a
// program polling in its own loop has its frames handed over on time too.
#pragma once

#include <cstdint>

#include "platform/common/frame_pacing.h"
#include "platform/common/ticker.h"

namespace korvex::platform {

class WindowFrames {
  public:
    explicit WindowFrames(TickerWatch& watch) : watch_(watch) {}

    // Shown: frames from the retrace under way at now_ns on (the current picture at once).
    void show(bool shown, uint64_t now_ns) {
        shown_ = shown;
        if (shown) schedule_.start(now_ns);
        moved();
    }
    bool shown() const { return shown_; }
    // True once for each retrace start by now_ns while shown: hand the frame over now.
    bool take_due(uint64_t now_ns) {
        if (!shown_ || !schedule_.take_due(now_ns)) return false;
        moved();
        return true;
    }
    // The next retrace start at or before deadline_ns while shown; UINT64_MAX otherwise.
    uint64_t next_within(uint64_t deadline_ns) const {
        uint64_t start = schedule_.next_start_ns();
        return shown_ && start <= deadline_ns ? start : UINT64_MAX;
    }
    // Its frame went out (a little before `start_ns`, in a wait nothing else ends).
    void taken(uint64_t start_ns) {
        schedule_.taken(start_ns);
        moved();
    }

  private:
    void moved() { watch_.frame_ns.store(shown_ ? schedule_.next_start_ns() : UINT64_MAX); }

    TickerWatch& watch_;
    FrameSchedule schedule_;
    bool shown_ = false;
};

} // namespace korvex::platform
