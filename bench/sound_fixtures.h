// The sounds and voices that the sound benchmarks and their peers mix alike.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::bench {

constexpr int SOUNDS = 4;
constexpr uint16_t LENGTH = 20000;
constexpr uint32_t RATE = 22050;

// A sound of LENGTH unsigned 8-bit samples: a few overlaid square and saw waves.
inline std::vector<uint8_t> sound(int k) {
    std::vector<uint8_t> v(LENGTH);
    for (int i = 0; i < LENGTH; ++i)
        v[i] =
            static_cast<uint8_t>(128 + ((i * (k + 3)) % 97) - 48 + ((i / (20 + k)) % 2 ? 30 : -30));
    return v;
}

// Voice n's frequency (around the mixing rate) and volume (0-255).
inline uint32_t frequency(int n) {
    return 11025 + static_cast<uint32_t>(n) * 977 % 16000;
}
inline int volume(int n) {
    return 255 - n * 5;
}

} // namespace korvex::bench
