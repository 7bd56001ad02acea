// Every benchmark is named operation/size/implementation, so that one run sets each Korvex figure
// beside its peers (bench/compare.py):
//   operation       what is timed, the same word for every library: sprite_put, box_fill, ...
//                   A Korvex form with no peer adds a suffix: layer_copy_ems (the default, copying
//                   window), layer_copy_ems_alias (the aliased window), ..._portable.
//   size            the pixels per side (4, 8, 16, 32, 64, 128, the sweep in SIZES), or what fixes
//                   the work otherwise: 320x200, 64000 (bytes), 30_chars, full_pool.
//   implementation  korvex, or the peer: allegro4, sdl2; "reference" for plain memory moves.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace korvex::bench {

inline constexpr int SIZES[] = {4, 8, 16, 32, 64, 128};

template <class Fn>
void add(const std::string& operation, const std::string& size, const std::string& who, Fn fn) {
    benchmark::RegisterBenchmark((operation + "/" + size + "/" + who).c_str(), fn);
}

// operation/N/who for every N of SIZES; fn(state, N).
template <class Fn> void add_sweep(const std::string& operation, const std::string& who, Fn fn) {
    for (int n : SIZES)
        add(operation, std::to_string(n), who, [fn, n](benchmark::State& s) { fn(s, n); });
}

// Runs op in the timing loop.
template <class Op> void time_loop(benchmark::State& s, Op op) {
    for (auto _ : s) {
        op();
        benchmark::ClobberMemory();
    }
}

} // namespace korvex::bench
