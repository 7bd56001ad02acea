// The sound card's output under SDL: an audio device at the card's rate, unsigned 8-bit mono
// (SDL converting for the device), whose thread pulls the card's samples block by block, so
// the card's interrupt handler runs as the audio runs however busy the program's thread is.
//
// The device's buffer is one block (256 samples): a voice started by sound_play is mixed at the
// next interrupt and heard after the block already mixed, so the latency to the device is at
// most two blocks plus the device's buffer (about 35 ms at 22,222 samples a second).
// The device opens when the card first starts playing and is paused (not closed) when it
// stops: SDL's device lock, which its thread holds while it pulls, is what the card's lock is.
// Without a device (no audio driver, SDL_AUDIODRIVER naming none that works) start answers
// false and the card keeps its own time through the scheduler, silently.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/devices/sound_card.h"

namespace korvex::platform::sdl {

class Audio final : public SoundOutput {
  public:
    explicit Audio(SoundCard* card = nullptr) : card_(card) {}
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void card_set(SoundCard* card) { card_ = card; }

    bool start(uint32_t rate) override;
    void stop() override;
    void lock() override;
    void unlock() override;

    // What the device took: its rate and samples per callback (0 before it opened).
    uint32_t device_rate() const { return device_rate_; }
    uint32_t device_samples() const { return device_samples_; }

  private:
    static void pull(void* self, Uint8* stream, int length);
    bool open(uint32_t rate);
    void close();

    SoundCard* card_;
    SDL_AudioDeviceID device_ = 0;
    uint32_t rate_ = 0; // the card's rate the device was opened for
    uint32_t device_rate_ = 0, device_samples_ = 0;
    bool failed_ = false;
    bool subsystem_ = false;
    // The device each nested lock locked (0: none was open), so that unlock releases the same one.
    static constexpr int LOCK_DEPTH = 16;
    SDL_AudioDeviceID locked_[LOCK_DEPTH] = {};
    int lock_depth_ = 0;
    // Devices left paused by a change of rate, closed with the last one.
    SDL_AudioDeviceID retired_[4] = {};
};

} // namespace korvex::platform::sdl
