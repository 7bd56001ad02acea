// What a WAV file holds, read straight from its chunks, and what to do about a file the
// library refuses (for `korvex info` and `korvex sound`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct WavFacts {
    bool riff = false;       // "RIFF" ... "WAVE"
    bool has_format = false; // a format chunk of 16 bytes or more
    bool has_data = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    bool extensible = false;
    uint32_t rate = 0, data_length = 0;
    std::vector<std::string> chunks; // identifiers in file order
    std::string refusal;             // "" when the format is one the library plays
};

bool looks_like_wav(const std::string& path);
WavFacts wav_facts(const std::string& path);
// The command that makes a file the library plays from this one.
std::string wav_fix(const std::string& path, const WavFacts& facts);

} // namespace tool
