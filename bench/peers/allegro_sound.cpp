// Allegro 4's software mixer on the sound benchmarks' work: one block of 256 samples of 8 or 32
// looping voices (8-bit mono output at 22,050), mixed by its internal _mix_some_samples as its
// sound drivers call it, at its fastest quality (0). Volumes are always applied there.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "bench_names.h"
#include "sound_fixtures.h"

namespace {

using namespace korvex;

// The system driver without a display has no mutexes, which the mixer asks for; one thread
// here needs none.
void* no_mutex() {
    static int token;
    return &token;
}
void no_op(void*) {}

// The mixer is started once for 32 voices (starting it again after _mixer_exit corrupts its
// heap); each case plays the first `voices` of them.
bool mixer_start() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    if (system_driver && !system_driver->create_mutex) {
        system_driver->create_mutex = no_mutex;
        system_driver->destroy_mutex = no_op;
        system_driver->lock_mutex = no_op;
        system_driver->unlock_mutex = no_op;
    }
    set_mixer_quality(0);
    int got = 32;
    if (_mixer_init(256, bench::RATE, 0, 0, &got) != 0 || got < 32) return false;
    for (int n = 1; n <= 32; ++n) {
        SAMPLE* s = create_sample(8, 0, bench::RATE, bench::LENGTH);
        std::vector<uint8_t> data = bench::sound(n % bench::SOUNDS);
        std::copy(data.begin(), data.end(), static_cast<uint8_t*>(s->data));
        s->loop_start = 0;
        s->loop_end = bench::LENGTH;
        // What Allegro's voice_start and voice_set_* keep for the driver before calling it.
        PHYS_VOICE& pv = _phys_voice[n - 1];
        pv.num = n - 1;
        pv.playmode = PLAYMODE_LOOP;
        pv.vol = bench::volume(n) << 12;
        pv.pan = 128 << 12;
        pv.freq = static_cast<int>(bench::frequency(n)) << 12;
        pv.dvol = pv.dpan = pv.dfreq = 0;
        _mixer_init_voice(n - 1, s);
        _mixer_loop_voice(n - 1, PLAYMODE_LOOP);
        _mixer_set_frequency(n - 1, static_cast<int>(bench::frequency(n)));
        _mixer_set_volume(n - 1, bench::volume(n));
    }
    return true;
}

void allegro_mix(benchmark::State& st, int voices) {
    static bool started = mixer_start();
    if (!started) {
        st.SkipWithError("Allegro's mixer did not start");
        return;
    }
    for (int n = 0; n < 32; ++n) {
        if (n < voices)
            _mixer_start_voice(n);
        else
            _mixer_stop_voice(n);
    }
    std::vector<uint8_t> out(256 * 8); // room beyond the block, whatever the mixer writes
    _mix_some_samples(reinterpret_cast<uintptr_t>(out.data()), 0, 0);
    if (std::count(out.begin(), out.begin() + 256, out[0]) == 256) {
        st.SkipWithError("Allegro's mixer mixed nothing");
        return;
    }
    for (auto _ : st) {
        _mix_some_samples(reinterpret_cast<uintptr_t>(out.data()), 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * 256);
}
[[maybe_unused]] const bool registered = [] {
    for (int voices : {8, 32})
        bench::add("sound_mix_volume", std::to_string(voices) + "_voices", "allegro4",
                   [voices](benchmark::State& st) { allegro_mix(st, voices); });
    return true;
}();

} // namespace
