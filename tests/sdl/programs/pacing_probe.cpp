// korvex-pacing-probe [SECONDS]: a frame-paced program (draw on layer 1, retrace_wait(1), copy
// to the screen) run for SECONDS (default 10) on whatever backend the environment picks. It
// reports, on the host's clock: frames a second, the intervals between the returns of
// retrace_wait, how late a return came against the ideal 70.086 Hz schedule, and the
// schedule's drift against the host's clock.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "korvex/korvex.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    namespace platform = korvex::platform;
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: korvex-pacing-probe [SECONDS]\n");
        return 2;
    }
    if (lib_init(1, 0, 0) != 0) return 1;
    vga_init();
    auto& pc = platform::machine();

    using host = std::chrono::steady_clock;
    struct Sample {
        host::time_point at;
        uint64_t retrace;
    };
    std::vector<Sample> samples;
    samples.reserve(static_cast<size_t>(seconds * 80) + 16);
    for (long frame = 0;; ++frame) {
        uint8_t* layer = layer_map(1);
        std::memset(layer, 0, 64000);
        std::memset(layer + 320 * (frame % 200), 15, 320); // a line moving down a row a frame
        retrace_wait(1);
        samples.push_back({host::now(), platform::Vga::retrace_count(pc.now())});
        layer_copy(1, 0);
        if (std::chrono::duration<double>(samples.back().at - samples.front().at).count() >=
            seconds)
            break;
    }
    lib_close();

    auto ms = [](host::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double period_ms = platform::RETRACE_PERIOD_NS / 1e6;
    std::vector<double> intervals, offsets;
    long missed = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        intervals.push_back(ms(samples[i].at - samples[i - 1].at));
        if (samples[i].retrace != samples[i - 1].retrace + 1) ++missed;
    }
    for (const Sample& s : samples)
        offsets.push_back(ms(s.at - samples[0].at) -
                          static_cast<double>(s.retrace - samples[0].retrace) * period_ms);
    // Lateness against the most punctual return; drift as the change of the typical offset
    // from the first second to the last.
    double earliest = *std::min_element(offsets.begin(), offsets.end());
    double worst_late = *std::max_element(offsets.begin(), offsets.end()) - earliest;
    auto median_of = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    size_t second = std::min<size_t>(70, offsets.size());
    double drift = median_of({offsets.end() - second, offsets.end()}) -
                   median_of({offsets.begin(), offsets.begin() + second});
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[static_cast<size_t>(q * (sorted.size() - 1))]; };
    double span = ms(samples.back().at - samples.front().at) / 1000.0;

    std::printf("backend             %s\n", pc.backend().name());
    std::printf("frames              %zu in %.3f s: %.3f frames/s (retrace rate %.3f)\n",
                intervals.size(), span, intervals.size() / span, 1000.0 / period_ms);
    std::printf("interval ms         min %.3f  median %.3f  99%% %.3f  worst %.3f\n",
                sorted.front(), at(0.5), at(0.99), sorted.back());
    std::printf("late ms             worst %.3f behind the schedule's most punctual return\n",
                worst_late);
    std::printf("drift ms            %.3f from the first second to the last\n", drift);
    std::printf("retraces missed     %ld\n", missed);
    return 0;
}
