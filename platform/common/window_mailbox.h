// What the program's thread and a window thread share, the same for every backend's window
// (sdl/sdl_window.h, win32/win32_window.h): the frame handed over at each retrace start, the
// window's shown state, the keyboard bytes and pointer input the window's events produced
// (stamped with the moment they arrived), the screenshot key's presses, the close request, and
// the window's loss for good. One mutex guards it; the flags the program's service points read
// are atomics as well, so a service point with nothing waiting takes no lock.
//
// The window thread raises service_due itself as input, a close or a screenshot press arrives,
// so a program polling key_down sees its key at the next service point without a beat.
// What wakes the window thread when the program's side changes is the window's own (an event in
// its queue): a window derives from the mailbox and gives `wake`, which `show` and `frame` call.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/common/key_feed.h"
#include "platform/common/pointer_feed.h"
#include "platform/devices/mouse.h"

namespace korvex::platform {

class WindowMailbox {
  public:
    struct Frame {
        std::array<uint8_t, 64000> screen;
        std::array<uint8_t, 768> dac;
        Mouse::PointerImage pointer;
    };
    // What the window thread took: the newest frame (any between are skipped) into its own.
    struct Taken {
        bool shown = false;
        bool fresh = false;   // a frame was handed over since the last take
        bool changed = false; // and it differs from the one taken before (else nothing to draw)
    };

    WindowMailbox();
    virtual ~WindowMailbox() = default;
    WindowMailbox(const WindowMailbox&) = delete;
    WindowMailbox& operator=(const WindowMailbox&) = delete;

    // --- the program's thread (after the window is lost, show and frame do nothing) ---
    void show(bool shown);
    void frame(const uint8_t* screen, const uint8_t* dac, const Mouse::PointerImage& pointer);
    // Moves the keyboard bytes and the mouse input that arrived into `keys` and `mouse`, oldest
    // first.
    void take_input(std::vector<TimedByte>& keys, std::vector<MouseInput>& mouse);
    uint32_t take_screenshot_requests() {
        return screenshot_requests_.exchange(0, std::memory_order_acq_rel);
    }
    bool input_waiting() const { return input_waiting_.load(std::memory_order_acquire); }
    bool close_requested() const { return close_requested_.load(std::memory_order_acquire); }
    // The program took the close (its handler ran): the window stays, and the request is over.
    void acknowledge_close() { close_requested_.store(false, std::memory_order_release); }
    // Returns when input arrives, the window is closed or lost, or at deadline_ns (nanoseconds
    // since `epoch`; UINT64_MAX for none), whichever is first.
    void wait_input(std::chrono::steady_clock::time_point epoch, uint64_t deadline_ns);
    bool lost() const { return lost_.load(std::memory_order_acquire); }

    // --- the window thread ---
    Taken take(std::unique_ptr<Frame>& frame);
    void queue_input(const std::vector<TimedByte>& bytes);
    // A position waiting behind another position replaces it: a program busy for a while does
    // not find a backlog of every place the pointer passed.
    void queue_mouse(const std::vector<MouseInput>& inputs);
    void screenshot_requested();
    void request_close();
    // The window is gone for good (the display went away): the program is asked to end with
    // `end_status` (program_end.h), then waits end, and stay ended. The request comes first, so
    // that a program that sees the loss sees its request too: a wait after the loss is never
    // taken for one that can never end.
    void lose(int end_status);

  protected:
    // Makes the window thread look at the mailbox (take) soon; from the program's thread.
    virtual void wake() = 0;

  private:
    std::mutex mutex_;
    std::condition_variable input_cv_;
    bool want_shown_ = false;
    std::unique_ptr<Frame> pending_ = std::make_unique<Frame>();
    uint64_t pending_count_ = 0; // frames handed over
    uint64_t taken_count_ = 0;   // frames the window thread took
    std::vector<TimedByte> input_;
    std::vector<MouseInput> mouse_input_;
    std::atomic<bool> input_waiting_{false};
    std::atomic<bool> close_requested_{false};
    std::atomic<uint32_t> screenshot_requests_{0};
    std::atomic<bool> lost_{false};
};

} // namespace korvex::platform
