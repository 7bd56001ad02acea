// What the sound loader accepts of a WAV file's format chunk (also told by `korvex info`).
#pragma once

#include <cstdint>

namespace korvex::sound {

constexpr uint32_t FORMAT_READ = 40; // the longest format chunk whose fields are looked at
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr uint32_t RATE_HIGHEST = 23000;

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

enum class WavVerdict : uint8_t { ok, not_supported };

struct WavFormat {
    uint16_t tag = 0; // the subformat's for WAVE_FORMAT_EXTENSIBLE
    bool extensible = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

// The fields of a format chunk of `size` bytes whose first min(size, FORMAT_READ) bytes are at
// `chunk` (the rest zero).
WavFormat wav_format_read(const uint8_t* chunk, uint32_t size);
// PCM (or extensible with the PCM subformat), 1 channel, 8 bits, at most 23,000 a second.
WavVerdict wav_format_check(const uint8_t* chunk, uint32_t size);
// Why the loader refuses the format, in a few words ("" when it does not).
const char* wav_format_problem(const WavFormat& f);

} // namespace korvex::sound
