// Game pads through XInput as the game port's two sticks (win32_pads.h for the places, the
// mapping every backend shares in platform/common/pad_sticks.h), on a thread of their own, as
// the SDL backend's controllers are.
//
// XInput is loaded when the controllers open (the newest of xinput1_4, xinput1_3 and
// xinput9_1_0 found), so a system without it runs on without controllers. The thread reads the
// slots every POLL_NS, whether or not the window has the focus, as a game port is read; a slot
// found empty is looked at again only every EMPTY_POLL_NS, since asking XInput about an empty
// slot is slow. Each change of either stick, stamped with the moment it was seen, goes to the
// program's thread through take(), as the window does with keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/pad_sticks.h"
#include "platform/common/stick_thread.h"
#include "platform/win32/win32_pads.h"

namespace korvex::platform::win32 {

class Controllers {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Reads slot `slot` into `pad`; the thread's only window on the devices (XInputGetState,
    // or a test's stand-in).
    using ReadSlot = bool (*)(int slot, XInputPad& pad, void* context);
    static constexpr uint64_t POLL_NS = 2'000'000;
    static constexpr uint64_t EMPTY_POLL_NS = 1'000'000'000;

    // Loads XInput and starts the thread; returns once the pads already connected are known
    // (their sticks are the first changes to take); nullptr and the reason without XInput.
    static std::unique_ptr<Controllers> open(TimePoint epoch, std::string& error);
    // The same over another reader (tests).
    static std::unique_ptr<Controllers> open_with(TimePoint epoch, ReadSlot read, void* context);
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Called from the program's thread: the changes since the last call, oldest first.
    void take(std::vector<StickChange>& out) { sticks_.take(out); }
    bool waiting() const { return sticks_.waiting(); }

  private:
    Controllers(TimePoint epoch, ReadSlot read, void* context)
        : read_(read), context_(context), sticks_(epoch) {}
    void scan(uint64_t now);

    const ReadSlot read_;
    void* const context_;
    XInputPad slots_[XINPUT_SLOTS];
    uint64_t empty_until_[XINPUT_SLOTS] = {}; // an empty slot's next look
    PadPlaces places_;
    StickThread sticks_; // last: its thread reads the members above
};

} // namespace korvex::platform::win32
