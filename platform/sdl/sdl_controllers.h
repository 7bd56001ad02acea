// Game controllers as the game port's two sticks: SDL's game-controller interface, falling back
// to plain joysticks, on a thread of their own, plugged in and out at any time. The mapping is
// the one every backend shares (platform/common/pad_sticks.h), and
//
//   plain joystick      axes 0 and 1 for the left stick, 2 and 3 (when it has them) for the
//                       right; buttons 0 and 1 for A and B, 2 and 3 for X and Y
//
// The first controller plugged in takes stick A, the next stick B; one that is pulled out
// leaves its stick unconnected (stick B falls back to the first controller's right half), and
// the next one plugged in takes the free place. Further controllers wait for a free place.
//
// The thread owns SDL's joystick subsystems and keeps their events out of SDL's queue, so the
// window thread's event loop never sees them: it polls the devices (SDL_JoystickUpdate finds
// new and lost ones too) every POLL_NS (LOOK_FOR_NEW_NS while none is plugged in), and hands each
// change of either stick to the program's thread through take() (platform/common/stick_thread.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/pad_sticks.h"
#include "platform/common/stick_thread.h"

namespace korvex::platform::sdl {

using platform::PadReading;
using platform::StickChange;

class Controllers {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr uint64_t POLL_NS = 2'000'000;
    static constexpr uint64_t LOOK_FOR_NEW_NS = 50'000'000; // while none is plugged in

    // Starts SDL's game controllers on a new thread and returns once the controllers already
    // plugged in are known (their sticks are the first changes to take); nullptr and the reason
    // when SDL cannot start them. Times are nanoseconds since `epoch`.
    static std::unique_ptr<Controllers> open(TimePoint epoch, std::string& error);
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Called from the program's thread: the changes since the last call, oldest first.
    void take(std::vector<StickChange>& out) { sticks_.take(out); }
    bool waiting() const { return sticks_.waiting(); }

  private:
    struct Devices; // the SDL objects, owned by the thread
    explicit Controllers(TimePoint epoch) : sticks_(epoch) {}
    void run(std::string& error, std::mutex& m, std::condition_variable& cv, bool& started);
    void scan(Devices& d);

    StickThread sticks_;
};

} // namespace korvex::platform::sdl
