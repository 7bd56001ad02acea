// Presenting one frame: the 8-bit screen through the colour registers into the window's
// 32-bit pixels, as the window thread does once per refresh (palette, then 64,000 pixels into
// a texture row pitch). Its peer is SDL's own 8-bit to ARGB8888 blit (peers/sdl_blit_bench.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/common/screen_pixels.h"

namespace {

// A busy frame: every index, in no regular order.
std::vector<uint8_t> test_screen() {
    std::vector<uint8_t> screen(64000);
    uint32_t x = 12345;
    for (auto& p : screen) p = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    return screen;
}

std::vector<uint8_t> test_dac() {
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>((i * 37) & 63);
    return dac;
}

void BM_present_frame(benchmark::State& s) {
    std::vector<uint8_t> screen = test_screen(), dac = test_dac();
    std::vector<uint32_t> pixels(320 * 200);
    uint32_t palette[256];
    for (auto _ : s) {
        korvex::platform::palette_to_argb(dac.data(), palette);
        korvex::platform::screen_to_argb(screen.data(), palette, pixels.data(), 320 * 4);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * 64000);
}
BENCHMARK(BM_present_frame)->Name("present_frame/320x200/korvex");

} // namespace
