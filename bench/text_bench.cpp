// Text printing and drawing through blender maps, on expanded-memory layers as a game draws.
// Peers: bench/peers/allegro_text.cpp (the same work under the same names).
#include <vector>

#include "bench_names.h"
#include "draw_fixtures.h"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace {

using namespace korvex::bench;

// Shared by the three text benchmarks, so their times differ only by the style flags.
constexpr const char* LINE = "Score 0012345  Lives 3  Pat 07"; // 30 characters

// Sets up the same headless library and layer contents at the start of each benchmark function, so
// no run depends on what an earlier one drew.
void start() {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(2, 0, 0);
    blender_create(1, 0, 255);
    // Fills the blender for all 65,536 colour pairs, so whatever colours a blended draw meets, it
    // reads a half_blend result.
    for (int f = 0; f < 256; ++f)
        for (int b = 0; b < 256; ++b)
            blender_set(1, static_cast<int16_t>(f), static_cast<int16_t>(b), half_blend(f, b));
    // Layer 2 is the source of layer_copy_blended_ems and layer 1 the target of the draws. Each
    // pointer is used up before the next layer_map call.
    uint8_t* layer = layer_map(2);
    for (int i = 0; i < 64000; ++i) layer[i] = static_cast<uint8_t>(i * 7 % 251);
    layer = layer_map(1);
    for (int i = 0; i < 64000; ++i) layer[i] = static_cast<uint8_t>(i % 13);
}

// Setup and lib_close stay outside time_loop, so only op is timed.
template <class Op> void run(benchmark::State& s, Op op) {
    start();
    time_loop(s, op);
    lib_close();
}

// Initialising this constant is what registers the benchmarks; the value itself carries nothing.
const bool registered = [] {
    add("text_print", "30_chars", "korvex",
        [](benchmark::State& s) { run(s, [] { text_print(1, LINE, 20, 100, 15, 0); }); });
    add("text_print_bold_italic_underline", "30_chars", "korvex", [](benchmark::State& s) {
        run(s,
            [] { text_print(1, LINE, 20, 100, 15, STYLE_BOLD | STYLE_ITALIC | STYLE_UNDERLINE); });
    });
    add("text_print_blend_texture_background", "30_chars", "korvex", [](benchmark::State& s) {
        run(s, [] {
            text_print(1, LINE, 20, 100, 15, STYLE_BLEND | STYLE_TEXTURE | STYLE_BACKGROUND);
        });
    });
    add_sweep("box_fill_blended", "korvex", [](benchmark::State& s, int n) {
        int16_t x = static_cast<int16_t>(centred_x(n)), y = static_cast<int16_t>(centred_y(n));
        run(s, [=] { box_fill_blended(1, x, y, x + n - 1, y + n - 1, 200, 1); });
    });
    add_sweep("sprite_put_blended", "korvex", [](benchmark::State& s, int n) {
        // Four header bytes, then n * n pixels. The width is stored in bits, low byte first: n =
        // 40 gives 320, stored as 64 and 1.
        std::vector<uint8_t> block(4 + n * n);
        block[0] = static_cast<uint8_t>(n * 8), block[1] = static_cast<uint8_t>(n * 8 >> 8);
        block[2] = static_cast<uint8_t>(n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) block[4 + r * n + c] = sprite_pixel(c, r, n);
        run(s, [&] { sprite_put_blended(1, centred_x(n), centred_y(n), block.data(), 1); });
    });
    add("layer_copy_blended_ems", "320x200", "korvex",
        [](benchmark::State& s) { run(s, [] { layer_copy_blended(2, 1, 1); }); });
    add("layer_copy_blended", "320x200", "korvex", [](benchmark::State& s) {
        // Does not use run, because the base layer has to be allocated and filled after lib_init
        // but before timing starts.
        start();
        uint8_t* base = base_layer_alloc(0);
        for (int i = 0; i < 64000; ++i) base[i] = static_cast<uint8_t>(i * 7 % 251);
        time_loop(s, [] { layer_copy_blended(LAYER_BASE(0), 0, 1); });
        lib_close();
    });
    return true;
}();

} // namespace
