// libFuzzer target for what `korvex info`, `korvex sound` and `korvex pack` read of a WAV file
// (tools/wav_facts.cpp, tools/pack_items.cpp): every input is a file whose facts are read and
// whose fix is made, and whose samples are taken for a packet. The facts must agree with the
// library: sound_load_wav loads exactly the files the facts say it plays, into a slot of the
// length the data chunk gives, and says why for each file it refuses.
#include <CLI/CLI.hpp>

#include "fuzz/fuzz_support.h"
#include "tools/pack_items.h"
#include "tools/wav_facts.h"

namespace {

const fuzz::ScratchFile input(".wav");

bool ready() {
    return lib_init(0, 1, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);
    tool::WavFacts f = tool::wav_facts(input.path());
    if (tool::wav_fix(input.path(), f).empty()) std::abort();
    int16_t result = sound_load_wav(1, input.path());
    fuzz::check_closed();
    if (result != static_cast<int16_t>(f.walk.verdict)) std::abort();
    if (result != 0 && result != 2 && f.problem.empty()) std::abort();
    if (result == 0 && (f.walk.data_length == 0 ? 0 : f.walk.data_length - 1) !=
                           korvex::state.sound.slot_length[1])
        std::abort();
    korvex::tools::Bytes bytes(data, data + size), samples;
    try {
        if (tool::wav_samples(input.path(), bytes, samples) && samples.size() > size) std::abort();
    } catch (const CLI::RuntimeError&) { // the file refused, with a line saying why
    }
    return 0;
}
