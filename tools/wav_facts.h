// What a WAV file holds, read from its chunks as the library reads them (korvex/wav_format.hpp),
// and what to do about a file the library refuses (for `korvex info` and `korvex sound`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvex/wav_format.hpp"

namespace tool {

struct WavFacts {
    korvex::wav::Walk walk;          // the loader's reading of the chunks
    bool riff = false;               // "RIFF" ... "WAVE"
    std::vector<std::string> chunks; // identifiers in file order, the first 1,000
    std::string problem;             // why the library does not play it ("" when it does)

    bool plays() const { return walk.verdict == korvex::wav::Verdict::plays; }
    bool has_format() const { return walk.formats > 0; }
    const korvex::wav::Format& format() const { return walk.format; }
};

bool looks_like_wav(const std::string& path);
WavFacts wav_facts(const std::string& path);
// "PCM, 1 channel, 8 bits, 11025 samples a second".
std::string wav_format_line(const korvex::wav::Format& format);
// The command that makes a file the library plays from this one.
std::string wav_fix(const std::string& path, const WavFacts& facts);

} // namespace tool
