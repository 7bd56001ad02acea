// Plays short sounds for a while on the backend KORVEX_PLATFORM names and reports what the audio
// device met (bench/sound_load.sh runs it with every core busy):
//   - the latency from sound_play to the callback that handed the sound's first sample to the
//     device (HeadlessSoundDeviceStats.sound_onset_ns), each time, median / 99th percentile /
//     worst, in ms and in device buffers;
//   - the device's callbacks, late callbacks, underruns and worst lateness.
//
//   korvex-sound-load SECONDS
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"

namespace {

uint64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

double at(std::vector<double> v, double fraction) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(fraction * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    // 400 samples of a square wave: a short blip whose first sample is far from silence.
    std::vector<uint8_t> blip(400);
    for (size_t i = 0; i < blip.size(); ++i) blip[i] = (i / 20) % 2 ? 40 : 216;
    std::string path = "korvex-sound-load.raw";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(blip.data(), 1, blip.size(), f);
        std::fclose(f);
    }
    if (lib_init(0, 1, 0) != 0 || sound_load_raw(1, path.c_str(), 0, 400) != 0 ||
        sound_init(0, 8, 22050, -1, -1, -1) != 0) {
        std::fprintf(stderr, "korvex-sound-load: no sound\n");
        return 1;
    }
    std::remove(path.c_str());
    std::vector<double> latency_ms;
    uint32_t missed = 0;
    uint64_t end = monotonic_ns() + static_cast<uint64_t>(seconds * 1e9);
    while (monotonic_ns() < end) {
        uint64_t played = monotonic_ns();
        sound_play(1, 1, 22050, 0);
        HeadlessSoundDeviceStats s{};
        // Waiting as a game does, a retrace at a time, until the sound reached the device.
        for (int n = 0; n < 70; ++n) {
            retrace_wait(1);
            headless_sound_device_stats(&s);
            if (s.sound_onset_ns > played) break;
        }
        if (s.sound_onset_ns > played)
            latency_ms.push_back(static_cast<double>(s.sound_onset_ns - played) / 1e6);
        else
            ++missed;
        // The blip ends and silence reaches the device before the next one.
        for (int n = 0; n < 8; ++n) retrace_wait(1);
    }
    HeadlessSoundDeviceStats s{};
    headless_sound_device_stats(&s);
    sound_close();
    lib_close();
    if (latency_ms.empty() || s.device_rate == 0) {
        std::fprintf(stderr, "korvex-sound-load: no device, or no sound reached it\n");
        return 1;
    }
    double buffer_ms = 1000.0 * s.device_samples / s.device_rate;
    double median = at(latency_ms, 0.5), p99 = at(latency_ms, 0.99), worst = at(latency_ms, 1.0);
    std::printf("device %u samples a second, %u a buffer (%.2f ms)\n", s.device_rate,
                s.device_samples, buffer_ms);
    std::printf("callbacks %u late %u underruns %u worst_late_ms %.2f\n", s.callbacks,
                s.late_callbacks, s.underruns, s.worst_late_us / 1000.0);
    std::printf("sounds %zu (%u never reached the device)\n", latency_ms.size(), missed);
    std::printf("latency_ms median %.2f p99 %.2f worst %.2f (buffers: %.2f %.2f %.2f)\n", median,
                p99, worst, median / buffer_ms, p99 / buffer_ms, worst / buffer_ms);
    return 0;
}
