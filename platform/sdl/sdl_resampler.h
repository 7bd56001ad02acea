// From the card's rate to the device's: linear interpolation in exact integer steps, so that
// what the device gets follows from the card's samples alone (tests/sdl/sound_rates_check.sh
// computes it again from the take).
//
// With the card's samples s[0], s[1], ... since the last reset and s[-1] = 128 (silence), the
// device's sample k, where k * from = i * to + r (0 <= r < to), is
//     (256 * (s[i-1] * (to - r) + s[i] * r)) / to - 32768      (signed 16-bit)
// so the device runs one card sample behind the card, and at equal rates it gets the card's
// samples themselves, widened. Nothing here allocates: the device's thread runs it.
#pragma once

#include <cstdint>

namespace korvex::platform::sdl {

class Resampler {
  public:
    // The card starts again at `from` samples a second; the device plays `to`.
    void reset(uint32_t from, uint32_t to);
    // The card samples the next `count` device samples need (a few more than count * from / to).
    uint32_t input_needed(uint32_t count) const;
    // The next `count` device samples from `in`, which holds input_needed(count) card samples.
    void run(const uint8_t* in, int16_t* out, uint32_t count);
    uint32_t from() const { return static_cast<uint32_t>(from_); }

  private:
    uint64_t from_ = 1, to_ = 1;
    uint64_t r_ = 0;
    uint32_t previous_ = 128, current_ = 128;
    bool primed_ = false; // current_ holds s[i]
};

} // namespace korvex::platform::sdl
