// The sound card: its DSP, its mixer's master volume, and how it plays.
//
//   port (base +)  meaning
//   4h             mixer register index (write)
//   5h             mixer data: the indexed register (read/write); index 00h written: mixer reset
//   6h             DSP reset: 1 then 0; after the 0 the read buffer holds AAh
//   Ah             DSP read data: the oldest byte of the read buffer
//   Ch             DSP write: a command or its data; read: bit 7 = busy (never, here)
//   Eh             DSP read-buffer status: bit 7 = data ready; the read acknowledges the 8-bit
//                  DMA interrupt
//
//   command        data           what the card does
//   40h            time constant  rate := 1,000,000 / (256 - time constant) samples a second
//   48h            low, high      block length := value + 1 samples
//   1Ch            -              8-bit output by auto-initialised DMA: plays from the DMA
//                                 channel at the rate and raises its line after every block
//                                 (DSP 2.00 or later; older cards ignore it)
//   D0h / D4h      -              halt / continue the DMA: nothing is played while halted
//   D1h / D3h      -              speaker on / off: what the card plays reaches the output or
//                                 silence does
//   E1h            -              version: major, minor into the read buffer
//
//   mixer register 22h  master volume: left level in bits 4-7, right in 0-3 (0 to 15 each);
//                       FFh after a mixer reset
//
// Without a card every port reads FFh and writes are lost, so a reset never answers. The line
// stays raised until the status port is read: a block that ends while it is still raised raises
// nothing more, as an edge-triggered controller would see it.
//
// How the card plays. It keeps its own sample count: every sample it plays is taken from the DMA
// channel as the card would take it, the samples of a block being read when the block ends, and
// each one goes, as the DMA gave it, to the take (headless_sound_take: a ring of 16 Mi samples,
// made at the first start headless, or under a device from the first take on) and to the
// capture file (KORVEX_SOUND_CAPTURE, sound_capture.h). Then the line is raised, and the interrupt
// handler runs right there, on whatever thread plays:
//   - with an output (the SDL backend's audio device) the device's thread pulls the samples
//     with render() as it needs them, so the handler runs as the audio runs, however busy the
//     program is; the master volume and the speaker are applied to what the device gets;
//   - without one (headless, or no device) each block's end is an event of the machine's
//     scheduler at its moment, so the handler runs at a service point as the clock passes that
//     moment, and headless output is exact and repeatable.
// Everything the program's thread does to the card (ports, controls, the queries) holds the
// output's lock, which render holds while it plays; the handler's own port accesses come from
// inside render and take no lock.
//
// The device's thread is real-time: in render, and in the handler it runs, nothing allocates,
// opens or writes a file, or takes a lock other than the device's. So every buffer it writes
// into is made on the program's thread before it can pull (the scratch block with the card, the
// take and the capture ring at the start, the take at the first take), and the capture file is
// written by a writer thread of the capture's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/devices/dma.h"
#include "platform/devices/interrupts.h"
#include "platform/devices/sample_ring.h"
#include "platform/devices/sound_capture.h"
#include "platform/scheduler.h"

namespace korvex::platform {

class Clock;

// What a device's thread has met since the device opened (sdl_audio.h says how each is told).
struct SoundOutputStats {
    uint32_t callbacks = 0;      // times the device asked for samples
    uint32_t late_callbacks = 0; // asked for them later than the device's schedule
    uint32_t underruns = 0;      // samples the device played before the card could give them
    uint32_t worst_late_us = 0;  // the worst lateness, microseconds
    uint32_t device_rate = 0, device_samples = 0; // samples a second and per callback
    uint64_t sound_onset_ns = 0; // when it last handed sound after silence (steady clock)
};

// A real audio device the card plays into.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // The card starts or continues playing at `rate` samples a second: open or resume the device,
    // which from then on pulls samples with SoundCard::render. false: there is no device.
    virtual bool start(uint32_t rate) = 0;
    // The card stopped: once this returns no render call is running or will run until start.
    virtual void stop() = 0;
    // Holds off render while the program's thread changes the card (recursive).
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Read with the lock held.
    virtual SoundOutputStats stats() const { return {}; }
    // render runs on a thread of the device's own (not the program's, as on the web page's).
    virtual bool own_thread() const { return true; }
};

struct SoundCardConfig {
    bool present = true;
    uint16_t dsp_version = 0x0302;
    uint16_t port = 0x220;
    uint8_t irq = 7;
    uint8_t dma = 1;
    std::string capture; // a WAV file to record into; "" for none
};

class SoundCard {
  public:
    static constexpr uint32_t TAKE_CAPACITY = 1u << 24; // samples kept for take()
    static constexpr uint32_t MAX_BLOCK = 0x10000;      // the longest block command 48h sets

    SoundCard(InterruptController& interrupts, Scheduler& scheduler, Dma& dma, const Clock& clock,
              const SoundCardConfig& config);
    ~SoundCard();
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    bool decodes(uint16_t port) const { return port >= port_ && port - port_ < 0x10; }
    void port_write(uint16_t port, uint8_t value);
    uint8_t port_read(uint16_t port);

    // Holds off the device's thread while the program's thread changes what it reads (the DMA
    // controller, the sound slots in the page store); nothing on the device's own thread.
    void lock();
    void unlock();

    // The backend's device; nullptr for none. Stops the old one first.
    void output_attach(SoundOutput* output);
    // The device's thread: the next `count` samples as the device should play them.
    void render(uint8_t* out, uint32_t count);

    // The samples played since the last take, oldest first, as the DMA gave them. Under a
    // device the first call only starts keeping them (and answers 0).
    uint32_t take(uint8_t* out, uint32_t capacity);
    // Samples a second (0 before a time constant is set) and mixer register 22h.
    uint32_t rate() const;
    uint8_t master_volume() const;
    bool playing() const;
    // What went wrong with where the samples go, from any thread: the output's device did not
    // open when the card started, or the capture file could not be written.
    bool output_missing() const { return output_missing_.load(std::memory_order_acquire); }
    bool capture_failed() const { return capture_.failed(); }
    // The device's counters (all 0 without one).
    SoundOutputStats output_stats() const;

    void set_present(bool present, uint16_t dsp_version);
    void set_resources(uint16_t port, uint8_t irq, uint8_t dma);
    uint16_t port() const { return port_; }
    uint8_t irq() const { return irq_; }
    uint8_t dma_channel() const { return dma_channel_; }

  private:
    class Guard;
    void dsp_write(uint8_t value);
    void command(uint8_t cmd);
    void reset();
    void start();
    void halt();
    void schedule();
    void on_block_event(uint64_t generation);
    // Plays `count` samples of the current block (count <= what is left of it); `out`, when
    // given, gets what the device should play.
    void play(uint32_t count, uint8_t* out);
    void capture(const uint8_t* samples, uint32_t count);
    uint32_t rate_now() const;
    bool playing_now() const { return auto_init_ && !halted_; }
    uint64_t sample_ns() const { return (256u - time_constant_) * 1000ull; }
    uint32_t block_left() const { return block_length_ - into_block_; }

    InterruptController& interrupts_;
    Scheduler& scheduler_;
    Dma& dma_;
    const Clock& clock_;
    SoundOutput* output_ = nullptr;

    bool present_;
    uint16_t version_;
    uint16_t port_;
    uint8_t irq_, dma_channel_;

    // DSP
    bool reset_latch_ = false;
    uint8_t read_buffer_[16] = {};
    uint8_t read_head_ = 0, read_count_ = 0, last_read_ = 0xAA;
    uint8_t command_ = 0, args_needed_ = 0, args_got_ = 0, args_[2] = {};
    uint8_t time_constant_ = 0;
    bool time_constant_set_ = false;
    uint32_t block_length_ = 0x800;
    bool auto_init_ = false; // 1Ch given and not reset since
    bool halted_ = false;
    bool speaker_ = false;
    bool line_raised_ = false;
    uint32_t into_block_ = 0;
    // Scheduled playing: the moment the samples from into_block_ on began, and the generation
    // that tells a current block event from one left over after a halt or reset.
    uint64_t segment_start_ns_ = 0;
    uint64_t generation_ = 0;
    bool pulled_ = false; // the output pulls samples

    // Mixer
    uint8_t mixer_index_ = 0;
    uint8_t mixer_[256] = {};

    // The thread in render now, if any: its port accesses take no lock.
    std::atomic<std::thread::id> render_thread_{};
    std::unique_ptr<uint8_t[]> scratch_; // one block as the DMA gives it, MAX_BLOCK samples

    // Capture
    std::unique_ptr<SampleRing> taken_;
    SoundCapture capture_;
    std::atomic<bool> output_missing_{false};
};

} // namespace korvex::platform
