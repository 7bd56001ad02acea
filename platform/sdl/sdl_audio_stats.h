// The audio device's counters, from the moments its thread asks for samples (the monotonic
// clock). SDL does not say when the hardware ran dry, so they are told from the schedule, which
// follows how the driver's thread waits between callbacks:
//   - clocked (a sound card or a sound server): it waits on the device's clock, so a callback is
//     due one buffer's time (plus 0.5 %, for the device's clock running slow) after the previous
//     one, or after its due moment when that one came early; a late callback is followed by an
//     early one, the device catching up;
//   - paced (SDL's disk and dummy drivers, which have no device): it sleeps a fixed time after
//     handing each buffer over, so a callback is due that time after the previous one was
//     handed, and a late one delays all that follow without any device running dry. Held to the
//     clocked schedule their lateness would add up (their sleep is a whole number of ms, up to
//     1 ms short of a buffer, so a little lateness every callback beyond that slack grows
//     without end). Each callback's own lateness is what a clocked device would have met;
//   - the first callback after a start is on time;
//   - lateness: how far past its due moment a callback began (the device lock it waits for
//     first, held by the program's thread, counts in it); after an underrun the schedule starts
//     again from that callback;
//   - late: more than a quarter of a buffer late;
//   - underrun: more than a buffer late; the device, holding one buffer beyond the one it asks
//     for, then had nothing to play for the rest, and those samples count.
// Nothing here allocates: the device's thread runs it.
#pragma once

#include <cstdint>

#include "platform/devices/sound_card.h"

namespace korvex::platform::sdl {

class AudioSchedule {
  public:
    // `paced_ns`: the driver's sleep after each buffer (0: it is clocked).
    void device_set(uint32_t rate, uint32_t samples, uint64_t paced_ns = 0);
    // The device (re)starts: the next callback is on time.
    void restart() { anchored_ = false; }
    // A callback began at `now_ns` for `samples` samples.
    void callback(uint64_t now_ns, uint32_t samples);
    // Its samples went out at `now_ns`; `sound`: not all silence.
    void handed(uint64_t now_ns, bool sound);

    const SoundOutputStats& stats() const { return stats_; }

  private:
    SoundOutputStats stats_;
    bool anchored_ = false, silent_ = true;
    uint64_t due_ns_ = 0, paced_ns_ = 0, handed_ns_ = 0;
};

} // namespace korvex::platform::sdl
