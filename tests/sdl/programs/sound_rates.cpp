// Cycles of lib_init, sound_init at a mixing rate, a 440 Hz tone looping on voice 1, and
// lib_close, each rate another than the one before, on whatever backend KORVEX_PLATFORM names.
// While the tone plays, slot 2 is loaded again and again from two WAV files (levels 129 and
// 127, a tick of DC under the tone) while voice 2 plays it: loads racing the mixer.
//
//   korvex-sound-rates FOLDER CYCLES SECONDS
//
// Prints one line per cycle: "cycle N mixing RATE card CARD_RATE". Between cycles the program
// sleeps 150 ms with the card stopped, so the device's output shows one run of sound per cycle.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"

namespace {

constexpr int16_t RATES[] = {8000, 11025, 22050, 23000, 16000, 5000, 19000, 12000};

void put_le(std::vector<uint8_t>& v, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// An 8-bit mono WAV file of `count` samples at `level`.
std::vector<uint8_t> wav_of(uint8_t level, uint32_t count) {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    put_le(w, 36 + count, 4);
    for (char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
    put_le(w, 16, 4);
    put_le(w, 1, 2);
    put_le(w, 1, 2);
    put_le(w, 11025, 4);
    put_le(w, 11025, 4);
    put_le(w, 1, 2);
    put_le(w, 8, 2);
    for (char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
    put_le(w, count, 4);
    w.insert(w.end(), count, level);
    return w;
}

int fail(const char* what) {
    char text[33] = {};
    lib_error_text(text);
    std::fprintf(stderr, "korvex-sound-rates: %s: %s\n", what, text);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: korvex-sound-rates FOLDER CYCLES SECONDS\n");
        return 2;
    }
    std::string folder = argv[1];
    int cycles = std::atoi(argv[2]);
    double seconds = std::atof(argv[3]);
    std::string ticks[2] = {folder + "/tick-high.wav", folder + "/tick-low.wav"};
    if (!write_file(ticks[0], wav_of(129, 2000)) || !write_file(ticks[1], wav_of(127, 2000))) {
        std::fprintf(stderr, "korvex-sound-rates: cannot write into %s\n", folder.c_str());
        return 1;
    }
    for (int c = 0; c < cycles; ++c) {
        int16_t rate = RATES[c % (sizeof RATES / sizeof RATES[0])];
        // One second of the tone at the mixing rate: 440 whole periods, so the loop is seamless.
        std::vector<uint8_t> tone(static_cast<size_t>(rate));
        for (size_t n = 0; n < tone.size(); ++n)
            tone[n] = static_cast<uint8_t>(std::lround(
                128 + 100 * std::sin(2 * M_PI * 440.0 * static_cast<double>(n) / rate)));
        std::string tone_path = folder + "/tone.raw";
        if (!write_file(tone_path, tone)) return 1;
        if (lib_init(1, 2, 0) != 0) return fail("lib_init");
        if (sound_load_raw(1, tone_path.c_str(), 0, static_cast<uint16_t>(rate)) != 0)
            return fail("sound_load_raw");
        if (sound_load_wav(2, ticks[0].c_str()) != 0) return fail("sound_load_wav");
        if (sound_init(0, 8, rate, -1, -1, -1) != 0) return fail("sound_init");
        std::printf("cycle %d mixing %d card %u\n", c, rate, headless_sound_rate());
        std::fflush(stdout);
        sound_play(1, 1, rate, 1);
        sound_play(2, 2, 11025, 1);
        auto start = std::chrono::steady_clock::now();
        for (int n = 0;
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
             seconds;
             ++n) {
            retrace_wait(1);
            if (n % 2 == 0 && sound_load_wav(2, ticks[(n / 2) % 2].c_str()) != 0)
                return fail("sound_load_wav");
            if (headless_backend_active() && n * 0.01427 >= seconds) break;
        }
        sound_close();
        lib_close();
        if (!headless_backend_active()) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    HeadlessSoundDeviceStats device{};
    headless_sound_device_stats(&device);
    std::printf("device_rate %u\ncallbacks %u\nlate %u\nunderruns %u\nworst_late_us %u\n",
                device.device_rate, device.callbacks, device.late_callbacks, device.underruns,
                device.worst_late_us);
    return 0;
}
