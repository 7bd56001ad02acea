// Whole-layer operations against the plain memory move they are built on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace {

void start(int layers,
           korvex::platform::Ems::WindowKind window = korvex::platform::Ems::WindowKind::alias) {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    config.ems_window = window;
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(static_cast<int16_t>(layers), 0, 0);
    base_layer_alloc(0);
}

void BM_memcpy_64000(benchmark::State& s) {
    std::vector<uint8_t> a(64000, 1), b(64000);
    for (auto _ : s) {
        std::memcpy(b.data(), a.data(), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64000);

// The frame loop's copy: background layer onto the work layer, both in expanded memory.
void BM_layer_copy_ems_to_ems(benchmark::State& s) {
    start(2);
    for (auto _ : s) {
        layer_copy(2, 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_ems_to_ems);

// The same with the portable window, which copies pages in and out instead of mapping them.
void BM_layer_copy_ems_to_ems_copy_window(benchmark::State& s) {
    start(2, korvex::platform::Ems::WindowKind::copy);
    for (auto _ : s) {
        layer_copy(2, 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_ems_to_ems_copy_window);

// The work layer to the screen.
void BM_layer_copy_ems_to_screen(benchmark::State& s) {
    start(2);
    for (auto _ : s) {
        layer_copy(1, 0);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_ems_to_screen);

void BM_layer_copy_base_to_screen(benchmark::State& s) {
    start(0);
    for (auto _ : s) {
        layer_copy(LAYER_BASE(0), 0);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_base_to_screen);

void BM_layer_map_change(benchmark::State& s) {
    start(2);
    for (auto _ : s) {
        benchmark::DoNotOptimize(layer_map(1));
        benchmark::DoNotOptimize(layer_map(2));
    }
    lib_close();
}
BENCHMARK(BM_layer_map_change);

void BM_layer_map_change_copy_window(benchmark::State& s) {
    start(2, korvex::platform::Ems::WindowKind::copy);
    for (auto _ : s) {
        benchmark::DoNotOptimize(layer_map(1));
        benchmark::DoNotOptimize(layer_map(2));
    }
    lib_close();
}
BENCHMARK(BM_layer_map_change_copy_window);

} // namespace
