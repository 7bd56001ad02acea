/*
 * Reports on a WAV file from two sources: tool::wav_facts walks its chunks, and the library is
 * asked to load it into slot 1. The chunks, format and sample count come from the walk, the
 * verdict from the load's result. A file the library refuses ends the command with status 1.
 */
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
    if (f.has_format()) std::printf("  format:  %s\n", tool::wav_format_line(f.format()).c_str());
    if (f.walk.has_data) {
        const korvex::wav::Format& format = f.format();
        // Bits round up to whole bytes: 16-bit stereo gives 2 * 2 = 4 bytes a frame.
        uint32_t frame = format.channels * ((format.bits + 7u) / 8u);
        uint32_t length = f.walk.data_length;
        std::printf("  samples: %u\n", frame ? length / frame : length);
    }
    if (result == 0) {
        // One less than the data holds: 1000 bytes give 999 samples.
        std::printf("  the library plays it: %u samples in a sound slot\n",
                    f.walk.data_length == 0 ? 0 : f.walk.data_length - 1);
        return;
    }
    std::string why = tool::library_message();
    // The walk is the loader's own: its problem is the reason for this result.
    if (!f.problem.empty()) why += ": " + f.problem;
    std::printf("  the library does not play it (%s)\n", why.c_str());
    if (result == 4 || result == 5)
        std::printf("  to make one it plays:  %s\n", tool::wav_fix(path, f).c_str());
    // Thrown directly, not through fail(): the reason is already printed on stdout.
    throw CLI::RuntimeError(1);
}
