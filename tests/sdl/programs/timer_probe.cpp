// korvex-timer-probe [SECONDS]: a program paced by the timer service (timer_set, then a
// busy-wait on timer_tick) at 60, 70, 100 and 1,000 interrupts a second, SECONDS each (default
// 10), with the 320x200 mode's window shown, on whatever backend the environment picks. For
// each rate it reports, on the host's clock: the intervals between the returns of timer_tick's
// -1, how late a return came against the rate's ideal schedule, the drift of the schedule
// against the host's clock, and ticks that were missed (two interrupts between two returns).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "korvex/korvex.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    namespace platform = korvex::platform;
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: korvex-timer-probe [SECONDS]\n");
        return 2;
    }
    if (lib_init(0, 0, 0) != 0) return 1;
    vga_init();
    auto& pc = platform::machine();
    std::printf("backend %s; times in ms\n", pc.backend().name());
    std::printf("%6s %9s %9s %9s %9s %9s %9s %7s %7s\n", "rate", "period", "median", "99%", "worst",
                "min", "late", "drift", "missed");

    using host = std::chrono::steady_clock;
    auto ms = [](host::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (uint16_t rate : {60, 70, 100, 1000}) {
        timer_set(rate);
        const double period_ms = pc.timer.period_counts() * 1000.0 / platform::TIMER_HZ;
        while (!timer_tick()) {
        }
        struct Sample {
            host::time_point at;
            uint32_t interrupt;
        };
        std::vector<Sample> samples;
        samples.reserve(static_cast<size_t>(seconds * rate * 1.1) + 16);
        for (;;) {
            if (!timer_tick()) continue;
            samples.push_back({host::now(), pc.timer.interrupts_raised()});
            if (ms(samples.back().at - samples.front().at) >= seconds * 1000) break;
        }
        std::vector<double> intervals, offsets;
        long missed = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            intervals.push_back(ms(samples[i].at - samples[i - 1].at));
            missed += samples[i].interrupt - samples[i - 1].interrupt - 1;
        }
        for (const Sample& s : samples)
            offsets.push_back(ms(s.at - samples[0].at) -
                              (s.interrupt - samples[0].interrupt) * period_ms);
        double earliest = *std::min_element(offsets.begin(), offsets.end());
        double late = *std::max_element(offsets.begin(), offsets.end()) - earliest;
        auto median_of = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        size_t second = std::min<size_t>(rate, offsets.size());
        double drift = median_of({offsets.end() - second, offsets.end()}) -
                       median_of({offsets.begin(), offsets.begin() + second});
        std::sort(intervals.begin(), intervals.end());
        auto at = [&](double q) {
            return intervals[static_cast<size_t>(q * (intervals.size() - 1))];
        };
        std::printf("%6u %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %7.4f %7ld\n", rate, period_ms,
                    at(0.5), at(0.99), intervals.back(), intervals.front(), late, drift, missed);
        std::fflush(stdout);
    }
    lib_close();
    return 0;
}
