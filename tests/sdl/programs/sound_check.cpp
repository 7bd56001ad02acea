// Plays a known sound through the sound engine on whatever backend KORVEX_PLATFORM names, and
// writes what the card played (headless_sound_take) to a file, for comparison with what the
// audio device got (SDL's disk driver writes that to SDL_DISKAUDIOFILE).
//
//   korvex-sound-check OUT.raw [SECONDS] [--busy]
//
// --busy keeps the program's thread working without a single service point (drawing and
// starting voices) for the whole run, as a game that draws or loads for long stretches. Prints
// the latency from sound_play to the device and the card's lag behind the wall clock (a lag
// beyond the device's buffer plus two blocks is an underrun).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's time: the wall clock's, or the virtual clock's on the headless backend.
double now_seconds() {
    static const Clock::time_point epoch = Clock::now();
    if (headless_backend_active()) return static_cast<double>(headless_time_ns()) / 1e9;
    return std::chrono::duration<double>(Clock::now() - epoch).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex-sound-check OUT.raw [SECONDS] [--busy]\n");
        return 2;
    }
    double run_for = argc > 2 ? std::atof(argv[2]) : 1.0;
    bool busy = argc > 3 && std::strcmp(argv[3], "--busy") == 0;

    // The sound: 3,000 samples none of which is silence.
    std::vector<uint8_t> sound(3000);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(1 + (7 * i) % 254);
    std::string raw = std::string(argv[1]) + ".source";
    if (FILE* f = std::fopen(raw.c_str(), "wb")) {
        std::fwrite(sound.data(), 1, sound.size(), f);
        std::fclose(f);
    }
    // Under a device the card keeps what it plays only once asked: from before it starts.
    if (lib_init(1, 2, 0) != 0 || headless_sound_take(nullptr, 0) != 0 ||
        sound_load_raw(1, raw.c_str(), 0, 3000) != 0 || sound_init(0, 8, 22050, -1, -1, -1) != 0) {
        char text[33] = {};
        lib_error_text(text);
        std::fprintf(stderr, "korvex-sound-check: %s\n", text);
        return 1;
    }
    std::vector<uint8_t> played;
    auto take = [&] {
        uint8_t chunk[1 << 14];
        while (uint32_t n = headless_sound_take(chunk, sizeof chunk))
            played.insert(played.end(), chunk, chunk + n);
    };
    take();
    size_t at_play = played.size();
    sound_play(1, 1, 22050, 0);

    double start = now_seconds();
    double rate = headless_sound_rate();
    double worst_lag = 0;
    uint32_t checks = 0;
    while (now_seconds() - start < run_for) {
        if (busy) {
            // Work without a service point: draw, and start and stop voices, for ~100 ms.
            Clock::time_point burst = Clock::now();
            while (std::chrono::duration<double>(Clock::now() - burst).count() < 0.1) {
                for (int16_t y = 0; y < 200; y += 4) line_draw(1, 0, y, 319, 199 - y, y);
                sound_play(2, 3, 11025, 0);
                voice_stop(3);
            }
            if (headless_backend_active()) headless_time_advance(100'000'000);
        } else {
            retrace_wait(1);
        }
        take();
        double expected = (now_seconds() - start) * rate + static_cast<double>(at_play);
        double lag = (expected - static_cast<double>(played.size())) / rate;
        if (checks++ > 2 && lag > worst_lag) worst_lag = lag;
    }
    sound_close();
    take();

    // The first sample of the sound after sound_play.
    size_t first = at_play;
    while (first < played.size() && played[first] == 128) ++first;
    HeadlessSoundDeviceStats device{};
    headless_sound_device_stats(&device);
    std::printf("samples %zu\nrate %u\nlatency_ms %.2f\nworst_lag_ms %.2f\ndevice_rate %u\n"
                "underruns %u\n",
                played.size(), headless_sound_rate(), (first - at_play) * 1000.0 / rate,
                worst_lag * 1000.0, device.device_rate, device.underruns);
    if (FILE* f = std::fopen(argv[1], "wb")) {
        std::fwrite(played.data(), 1, played.size(), f);
        std::fclose(f);
    }
    std::remove(raw.c_str());
    lib_close();
    return 0;
}
