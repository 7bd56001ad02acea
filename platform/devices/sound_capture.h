// The capture file (KORVEX_SOUND_CAPTURE): every sample the card plays, as the DMA gave it, in an
// 8-bit mono WAV file, whichever thread plays.
//
//   - played on the program's thread (headless, or no audio device): written at once;
//   - played on an audio device's thread: put in a lock-free ring (sample_ring.h, sized when
//     the card starts) that a writer thread of its own empties into the file every 20 ms, so
//     the device's thread never opens, writes or waits on a file. A ring the writer could not
//     empty in time (a stalled disk) loses the blocks that did not fit, and the writer says
//     so once.
// The file opens at the first sample and is closed, its header brought up to date, when the
// card is reset; the next sample opens it again and goes on after what is there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/devices/sample_ring.h"

namespace korvex::platform {

class SoundCapture {
  public:
    // About 11 s at the card's highest usual rate (23,000 samples a second).
    static constexpr size_t RING_SAMPLES = 1u << 18;

    explicit SoundCapture(std::string path) : path_(std::move(path)) {}
    ~SoundCapture() { close(rate_.load()); }
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    bool wanted() const { return !path_.empty(); }
    // The file could not be opened or written (a line on stderr said why); from any thread.
    bool failed() const { return failed_.load(std::memory_order_acquire); }

    // The program's thread, before the card plays at `rate`; `threaded`: a device's thread will
    // play, so the samples go through the ring and the writer.
    void start(uint32_t rate, bool threaded);
    // Whichever thread plays (one at a time, the card's lock ordering them).
    void push(const uint8_t* samples, uint32_t count);
    // The program's thread, with nothing playing: everything written, the header up to date,
    // the file closed; the header names `rate`.
    void close(uint32_t rate);

  private:
    void write_now(const uint8_t* samples, uint32_t count, uint32_t rate);
    void drain();
    void writer_run();
    void writer_stop();

    const std::string path_;
    std::FILE* file_ = nullptr;
    uint32_t captured_ = 0;
    std::atomic<bool> failed_{false};
    std::atomic<uint32_t> rate_{0};

    // Threaded: the ring, the writer and what the ring lost.
    std::unique_ptr<SampleRing> ring_;
    std::atomic<bool> threaded_{false};
    std::atomic<bool> lost_{false};
    bool lost_said_ = false;
    std::thread writer_;
    std::mutex writer_mutex_; // the writer's wait and its stop request; never the device's thread
    std::condition_variable writer_wake_;
    bool writer_quit_ = false;
};

} // namespace korvex::platform
