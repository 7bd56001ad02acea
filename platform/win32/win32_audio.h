// The sound card's output under Win32: a waveOut device at the card's rate, unsigned 8-bit mono,
// driven by a thread of its own that pulls the card's samples block by block as the device
// finishes playing them, so the card's interrupt handler runs as the audio runs however busy
// the program's thread is (the model of platform/sdl/sdl_audio.h).
//
// The thread owns the device: it opens it, reopens it at every change of the card's rate (any
// number of them), and closes it; the program's thread only sets what it wants and wakes it.
// BLOCKS buffers of BLOCK_SAMPLES each are queued: a voice started by sound_play is mixed at
// the next interrupt and heard after the blocks already queued, at most BLOCKS blocks (46 ms at
// 22,222 samples a second).
//
// Real time: on the device thread nothing is allocated (the buffers are members, sized here),
// no file is touched, and the one lock taken is the device's own, held while the card renders a
// block: it is the card's lock (lock/unlock, recursive), so what the program's thread does to
// the card waits for the block in progress and no longer. When there is no device, or it
// does not play the card's rate, start says so and answers false, and the card keeps its own
// time through the scheduler; when the open fails later on the thread (a device pulled out) the
// thread goes on pulling at the card's rate by the clock, silently, so that a program waiting
// for its sound still sees it end, and the program's side says so at its next start or stop.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/common/card_output.h"

namespace korvex::platform::win32 {

class Audio final : public CardOutput {
  public:
    static constexpr uint32_t BLOCK_SAMPLES = 256;
    static constexpr int BLOCKS = 4;

    using CardOutput::CardOutput;
    ~Audio() override;

    bool start(uint32_t rate) override;
    void stop() override;
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

    // What the device took: its rate and samples per block (0 before it opened).
    uint32_t device_rate() const { return device_rate_.load(std::memory_order_relaxed); }
    uint32_t device_samples() const { return device_rate() ? BLOCK_SAMPLES : 0; }
    // Blocks the card rendered, for the controls and tests.
    uint64_t blocks_rendered() const { return blocks_.load(std::memory_order_relaxed); }

  private:
    struct Device; // the waveOut handle and its buffer headers, the thread's own
    void run();
    bool render_block(uint8_t* out); // false while stopped
    void open_device(Device& d, uint32_t rate);
    static void close_device(Device& d);
    void say_failed_open();

    std::recursive_mutex mutex_; // the device's lock: held while the card renders
    std::thread thread_;
    void* wake_ = nullptr; // the thread's event: a block done, or something wanted
    bool probed_ = false, available_ = false;
    // Wanted by the program's thread (under mutex_): the card's rate and whether it plays.
    uint32_t want_rate_ = 0;
    bool playing_ = false;
    std::atomic<bool> quit_{false};
    std::atomic<uint32_t> device_rate_{0};
    std::atomic<uint32_t> failed_open_rate_{0}; // set by the thread, said by the program's side
    std::atomic<uint64_t> blocks_{0};
    std::array<std::array<uint8_t, BLOCK_SAMPLES>, BLOCKS> buffers_{};
};

} // namespace korvex::platform::win32
