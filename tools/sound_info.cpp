#include "sound_info.h"

#include <cstdio>

#include "korvex/korvex.h"
#include "tool_support.h"
#include "wav_facts.h"

void sound_info(const std::string& path) {
    tool::WavFacts f = tool::wav_facts(path);
    if (lib_init(0, 1, 0) != 0) tool::fail("the library cannot start: " + tool::library_message());
    int16_t result = sound_load_wav(1, path.c_str());
    lib_close();
    if (result == 1) tool::fail(path + ": " + tool::library_message());

    std::printf("%s\n", path.c_str());
    if (f.riff) {
        std::string chunks;
        for (const std::string& c : f.chunks) chunks += (chunks.empty() ? "" : ", ") + c;
        std::printf("  chunks:  %s\n", chunks.empty() ? "none" : chunks.c_str());
    }
    if (f.has_format) {
        std::printf("  format:  %s%s, %u channel%s, %u bits, %u samples a second\n",
                    f.tag == 1 ? "PCM" : ("format tag " + std::to_string(f.tag)).c_str(),
                    f.extensible ? " (extensible)" : "", f.channels, f.channels == 1 ? "" : "s",
                    f.bits, f.rate);
    }
    if (f.has_data) {
        uint32_t frame = f.channels * ((f.bits + 7) / 8);
        std::printf("  samples: %u\n", frame ? f.data_length / frame : f.data_length);
    }
    if (result == 0) {
        std::printf("  the library plays it: %u samples in a sound slot\n",
                    f.data_length == 0 ? 0 : f.data_length - 1);
        return;
    }
    std::string why = tool::library_message();
    if (result == 4 && !f.refusal.empty()) why += ": " + f.refusal;
    if (result == 5) why += ": more than 65,535 samples";
    if (result == 3 && !f.riff) why += ": not a RIFF WAVE file";
    if (result == 3 && f.riff) why += f.has_format ? ": no data chunk" : ": no format chunk";
    std::printf("  the library does not play it (%s)\n", why.c_str());
    if (result == 4 || result == 5)
        std::printf("  to make one it plays:  %s\n", tool::wav_fix(path, f).c_str());
    throw CLI::RuntimeError(1);
}
