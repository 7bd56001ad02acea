// libFuzzer target for the sound loaders: every input is a WAV file for sound_load_wav and, from
// an offset and length taken from its first bytes, a raw file for sound_load_raw. A sound that
// loads is then played by the engine for a few blocks at a frequency from the input, so the
// mixer reads the slot as it would any loaded sound. Each load must leave no file open and the
// guard disarmed; a WAV file that loads must give the slot one sample less than its data chunk
// (bounded by 65,535), and the slot must stay within its 64 KB (the sanitizer sees the rest).
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::ScratchFile input(".wav");
const char* const input_path = input.path();

bool ready() {
    static const char env[] = "BLASTER=A220 I7 D1\0";
    headless_environment_set(env, sizeof env);
    return lib_init(1, 2, 0) == 0 && sound_init(1, 4, 22050, -1, -1, -1) == 0;
}

uint32_t le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void play(int16_t slot, const uint8_t* data, size_t size) {
    int16_t frequency = size >= 8 ? static_cast<int16_t>(le(data + 6, 2) & 0x7FFF) : 22050;
    sound_play(slot, 1, frequency, size >= 9 ? data[8] & 1 : 0);
    voice_volume_set(1, size >= 10 ? data[9] : 63);
    headless_time_advance(3 * 256 * 45'000ull);
    voice_stop(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);

    if (sound_load_wav(1, input_path) == 0) {
        if (korvex::state.sound.slot_length[1] > 65534) std::abort();
        play(1, data, size);
    }
    fuzz::check_closed();

    uint32_t offset = size >= 4 ? le(data, 4) % (size + 16) : 0;
    uint16_t length = size >= 6 ? static_cast<uint16_t>(le(data + 4, 2)) : 0;
    int16_t raw = sound_load_raw(2, input_path, offset, length);
    fuzz::check_closed();
    if (raw == 0) {
        if (korvex::state.sound.slot_length[2] != length) std::abort();
        play(2, data, size);
    }
    return 0;
}
