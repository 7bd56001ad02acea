// Text printing and drawing through blender maps, on expanded-memory layers as a game draws.
// Peers: bench/peers/allegro_text.cpp (same sizes, same kind of work).
#include <benchmark/benchmark.h>

#include <vector>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace {

constexpr const char* LINE = "Score 0012345  Lives 3  Pat 07"; // 30 characters

void start() {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(2, 0, 0);
    // A translucency-like map over every colour: (f + b) / 2.
    blender_create(1, 0, 255);
    for (int f = 0; f < 256; ++f)
        for (int b = 0; b < 256; ++b)
            blender_set(1, static_cast<int16_t>(f), static_cast<int16_t>(b),
                        static_cast<int16_t>((f + b) / 2));
    uint8_t* layer = layer_map(2);
    for (int i = 0; i < 64000; ++i) layer[i] = static_cast<uint8_t>(i * 7 % 251);
    layer = layer_map(1);
    for (int i = 0; i < 64000; ++i) layer[i] = static_cast<uint8_t>(i % 13);
}

void BM_text_print_plain(benchmark::State& s) {
    start();
    for (auto _ : s) {
        text_print(1, LINE, 20, 100, 15, 0);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_text_print_plain);

void BM_text_print_bold_italic_underline(benchmark::State& s) {
    start();
    for (auto _ : s) {
        text_print(1, LINE, 20, 100, 15, STYLE_BOLD | STYLE_ITALIC | STYLE_UNDERLINE);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_text_print_bold_italic_underline);

void BM_text_print_blend_texture(benchmark::State& s) {
    start();
    for (auto _ : s) {
        text_print(1, LINE, 20, 100, 15, STYLE_BLEND | STYLE_TEXTURE | STYLE_BACKGROUND);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_text_print_blend_texture);

void BM_box_fill_blended_100x100(benchmark::State& s) {
    start();
    for (auto _ : s) {
        box_fill_blended(1, 50, 50, 149, 149, 200, 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_box_fill_blended_100x100);

void BM_sprite_put_blended_16x16(benchmark::State& s) {
    start();
    std::vector<uint8_t> block(4 + 256);
    block[0] = 16 * 8, block[2] = 16;
    for (int i = 0; i < 256; ++i) block[4 + i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : i);
    for (auto _ : s) {
        sprite_put_blended(1, 100, 90, block.data(), 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_sprite_put_blended_16x16);

// Both layers in expanded memory: the split-window path.
void BM_layer_copy_blended_ems_to_ems(benchmark::State& s) {
    start();
    for (auto _ : s) {
        layer_copy_blended(2, 1, 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_blended_ems_to_ems);

void BM_layer_copy_blended_base_to_screen(benchmark::State& s) {
    start();
    uint8_t* base = base_layer_alloc(0);
    for (int i = 0; i < 64000; ++i) base[i] = static_cast<uint8_t>(i * 7 % 251);
    for (auto _ : s) {
        layer_copy_blended(LAYER_BASE(0), 0, 1);
        benchmark::ClobberMemory();
    }
    lib_close();
}
BENCHMARK(BM_layer_copy_blended_base_to_screen);

} // namespace
