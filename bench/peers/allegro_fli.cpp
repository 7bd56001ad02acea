// Allegro 4's FLI player on the same files as bench/fli_bench.cpp: open_fli, then
// next_fli_frame(1) for each frame, into its own memory bitmap.
//
// open_fli installs a timer interrupt, and Allegro has a timer only with a real system driver,
// which on Unix needs an X display: run the benchmarks under xvfb-run for these figures.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "fli_bench_files.h"

namespace {

void frame_play(benchmark::State& s, bench::FliKind kind) {
    // The other peers may have installed Allegro without a system driver (and so without a
    // timer): start it again with one.
    static bool started = [] {
        if (!std::getenv("DISPLAY")) return false;
        allegro_exit();
        return install_allegro(SYSTEM_AUTODETECT, &errno, atexit) == 0;
    }();
    if (!started) {
        s.SkipWithError("Allegro's FLI player needs its timer, which needs an X display: run "
                        "under xvfb-run");
        return;
    }
    std::string path = bench::fli_path(kind);
    if (open_fli(path.c_str()) != FLI_OK) s.SkipWithError("open_fli");
    for (auto _ : s) {
        if (next_fli_frame(1) != FLI_OK) s.SkipWithError("next_fli_frame");
        benchmark::ClobberMemory();
    }
    close_fli();
}

void BM_allegro_fli_frame_brun(benchmark::State& s) {
    frame_play(s, bench::FliKind::brun);
}
void BM_allegro_fli_frame_lc_sprite(benchmark::State& s) {
    frame_play(s, bench::FliKind::lc);
}
void BM_allegro_fli_frame_copy(benchmark::State& s) {
    frame_play(s, bench::FliKind::copy);
}

BENCHMARK(BM_allegro_fli_frame_brun)->Name("fli_frame_brun/320x200/allegro4");
BENCHMARK(BM_allegro_fli_frame_lc_sprite)->Name("fli_frame_lc_sprite/320x200/allegro4");
BENCHMARK(BM_allegro_fli_frame_copy)->Name("fli_frame_copy/320x200/allegro4");

} // namespace
