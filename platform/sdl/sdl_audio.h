// The sound card's output under SDL: one audio device, opened when the card first plays at a
// rate of the device's own (48,000 samples a second asked for, whatever the device prefers
// taken), signed 16-bit mono, and kept open until the end. Its thread pulls the card's samples
// as it needs them, so the card's interrupt handler runs as the audio runs however busy the
// program's thread is, and turns them to the device's rate itself (sdl_resampler.h). Every rate
// the card is started at is followed this way, as often as it changes, without reopening.
//
// The device's thread is real-time (the rule in devices/sound_card.h): in pull nothing
// allocates, does file I/O or takes a lock but SDL's device lock, which its thread holds while
// it pulls and which is what the card's lock is. The buffers it uses are sized when the device
// opens: the card's samples are pulled CARD_CHUNK at a time whatever the rates. SDL asks for
// nice -20 for the thread; its first callback asks for a real-time policy as well
// (host/thread.h), keeping SDL's priority silently where the system refuses, so that busy cores
// do not make it wake late. Its work is small (about 20 us a 2,048-sample callback, mixing
// included) and touches no new page, so it is done in the callback, not ahead.
//
// The device's buffer is KORVEX_SOUND_BUFFER samples: 2,048 by default (42.7 ms), the smallest
// that met no underrun and kept the latency within two buffers in every 60 s run with every core
// busy (bench/sound_load.sh; 1,024 met no underrun but went past two buffers; the figures are in
// the README). A voice started by sound_play is mixed at the card's next interrupt and played after
// the block already mixed, so it reaches the device one to two of the card's blocks later (11.5
// to 23 ms at 22,222 a second), in the callback that pulls those samples.
//
// The device is paused (not closed) when the card stops; the backend closes it at the end
// (close(), or the destructor), which must not happen while the program's thread holds its lock.
// Without a device (no audio driver, SDL_AUDIODRIVER naming none that works) start answers
// false and the card keeps its own time through the scheduler, silently.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/common/card_output.h"
#include "platform/sdl/sdl_audio_stats.h"
#include "platform/sdl/sdl_resampler.h"

namespace korvex::platform::sdl {

class Audio final : public CardOutput {
  public:
    static constexpr uint32_t DEVICE_RATE = 48000;
    static constexpr uint32_t CARD_CHUNK = 4096;

    using CardOutput::CardOutput;
    ~Audio() override;

    bool start(uint32_t rate) override;
    void stop() override;
    void lock() override;
    void unlock() override;
    SoundOutputStats stats() const override { return schedule_.stats(); }
    // The open device's samples a second; 0 before it first opens. The program's thread.
    uint32_t device_rate() const { return device_rate_; }

    // Closes the device (its thread ends) and SDL's audio: the program's thread, holding no lock
    // of the device. A later start opens it again.
    void close();

  private:
    static void pull(void* self, Uint8* stream, int length);
    bool open();

    SDL_AudioDeviceID device_ = 0;
    uint32_t device_rate_ = 0;
    bool failed_ = false;
    bool subsystem_ = false;
    bool realtime_asked_ = false; // by the device's thread, in its first callback
    Resampler resampler_;
    AudioSchedule schedule_;
    std::unique_ptr<uint8_t[]> card_samples_; // CARD_CHUNK of them, made at open
    // The device each nested lock locked (0: none was open), so that unlock releases the same one.
    static constexpr int LOCK_DEPTH = 16;
    SDL_AudioDeviceID locked_[LOCK_DEPTH] = {};
    int lock_depth_ = 0;
};

} // namespace korvex::platform::sdl
