#include "platform/sdl/sdl_resampler.h"

namespace korvex::platform::sdl {

void Resampler::reset(uint32_t from, uint32_t to) {
    from_ = from ? from : 1;
    to_ = to ? to : 1;
    r_ = 0;
    previous_ = current_ = 128;
    primed_ = false;
}

uint32_t Resampler::input_needed(uint32_t count) const {
    // After the count samples the card has stepped floor((r + count * from) / to) times, each
    // step taking one sample; the first sample is taken before any step.
    return static_cast<uint32_t>((r_ + count * from_) / to_) + (primed_ ? 0 : 1);
}

void Resampler::run(const uint8_t* in, int16_t* out, uint32_t count) {
    if (!primed_ && count > 0) {
        current_ = *in++;
        primed_ = true;
    }
    for (uint32_t k = 0; k < count; ++k) {
        uint64_t mixed = 256 * (previous_ * (to_ - r_) + current_ * r_) / to_;
        out[k] = static_cast<int16_t>(static_cast<int32_t>(mixed) - 32768);
        r_ += from_;
        while (r_ >= to_) {
            r_ -= to_;
            previous_ = current_;
            current_ = *in++;
        }
    }
}

} // namespace korvex::platform::sdl
