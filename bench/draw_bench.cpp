// Korvex's drawing operations of a game frame. The peers in peers/allegro_draw.cpp and
// peers/sdl_draw.cpp time the same work under the same names (bench_names.h).
#include <cstring>
#include <vector>

#include "bench_names.h"
#include "draw_fixtures.h"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/draw/row_ops.h"
#include "platform/machine.h"

namespace {

using namespace korvex::bench;
using Window = korvex::platform::Ems::WindowKind;

// Layers go by number: 0 is the screen, 1 and 2 are the expanded-memory layers that start() asks
// for, and these two constants name the base-memory ones.
constexpr int16_t BASE0 = LAYER_BASE(0), BASE1 = LAYER_BASE(1);

// Two expanded-memory layers (the window as copies, the default, or aliased pages) and two
// base-memory layers.
void start(Window window = Window::copy) {
    // Each benchmark body calls this first, so that none inherits layers or modes from the one
    // before. The window kind has to be in the config before machine_reset, and the layers can be
    // allocated only once lib_init has run.
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    config.ems_window = window;
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(2, 0, 0);
    base_layer_alloc(0);
    base_layer_alloc(1);
}

// Builds the block that the sprite calls take: a 4-byte header, then the pixels row by row. The
// header holds the width in bits, low byte first, then the height in pixels; its last byte stays
// 0. For size 64 the width is 512, stored as 0 and 2, and the height byte is 64. The largest size
// of the sweep, 128, still fits the one height byte.
std::vector<uint8_t> sprite_block(int size) {
    std::vector<uint8_t> b(4 + size * size);
    b[0] = static_cast<uint8_t>(size * 8), b[1] = static_cast<uint8_t>(size * 8 >> 8);
    b[2] = static_cast<uint8_t>(size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) b[4 + r * size + c] = sprite_pixel(c, r, size);
    return b;
}

// Writes all 64000 bytes through the pointer from layer_map, so the layer must exist: call it
// after start() and before the timing.
void put_picture(int16_t layer) {
    std::vector<uint8_t> p = half_zero_picture();
    std::memcpy(layer_map(layer), p.data(), p.size());
}

// The closing half of start(): times op, then shuts the library, so nothing may draw after it. op
// is passed on by copy, so a body that needs state from one pass to the next captures it by
// reference.
template <class Op> void run(benchmark::State& s, Op op) {
    time_loop(s, op);
    lib_close();
}

// Whole-layer copies from `from` onto `to`, in the given window.
void whole_layer(const char* operation, Window window, int16_t from, int16_t to,
                 void (*copy)(int16_t, int16_t)) {
    // Registration only stores this lambda, which runs long after whole_layer has returned; hence
    // the capture by value. Setup sits inside the body but ahead of run, so it is not timed.
    add(operation, "320x200", "korvex", [=](benchmark::State& s) {
        start(window);
        put_picture(from);
        run(s, [=] { copy(from, to); });
    });
}

// This and the next function give both copies the one signature that whole_layer takes as a
// pointer.
void copy_solid(int16_t a, int16_t b) {
    layer_copy(a, b);
}
void copy_transparent(int16_t a, int16_t b) {
    layer_copy_transparent(a, b);
}

// Corners are inclusive: 10 to 73 is 64 pixels each way, the "64" of the name. They land on 100 to
// 163 across and 60 to 123 down, wholly inside the layer, so no clipping enters the figure.
void block(const char* operation, Window window, int16_t from, int16_t to, bool solid) {
    add(operation, "64", "korvex", [=](benchmark::State& s) {
        start(window);
        put_picture(from);
        // Must follow start(), which resets the library's state, since the mode decides whether
        // the same block_copy call is the solid or the transparent one.
        solid ? solid_mode_on() : solid_mode_off();
        run(s, [=] { block_copy(from, 10, 10, 73, 73, to, 100, 60); });
    });
}

// Initialising this constant runs the lambda during static initialisation, which puts the
// benchmarks on the list before main runs them.
const bool registered = [] {
    // As many bytes as a 320x200 layer holds, to set the layer copies against. It uses time_loop
    // directly because there is no library to close.
    add("memcpy", "64000", "reference", [](benchmark::State& s) {
        std::vector<uint8_t> a(64000, 1), b(64000);
        time_loop(s, [&] { std::memcpy(b.data(), a.data(), 64000); });
    });
    whole_layer("layer_copy", Window::copy, BASE0, BASE1, copy_solid);
    whole_layer("layer_copy_ems", Window::copy, 2, 1, copy_solid);
    whole_layer("layer_copy_ems_alias", Window::alias, 2, 1, copy_solid);
    whole_layer("layer_copy_ems_to_screen", Window::copy, 1, 0, copy_solid);
    whole_layer("layer_copy_transparent", Window::copy, BASE0, BASE1, copy_transparent);
    whole_layer("layer_copy_transparent_ems", Window::copy, 2, 1, copy_transparent);
    whole_layer("layer_copy_transparent_ems_alias", Window::alias, 2, 1, copy_transparent);
    // The portable 16-byte form, as on processors without AVX2.
    add("layer_copy_transparent_portable", "320x200", "korvex", [](benchmark::State& s) {
        start();
        put_picture(BASE0);
        // The switch outlasts this body unless it is turned back below; left on, it would put
        // later transparent copies on the portable form too.
        korvex::draw::long_rows_portable(true);
        run(s, [] { layer_copy_transparent(BASE0, BASE1); });
        korvex::draw::long_rows_portable(false);
    });
    for (Window w : {Window::copy, Window::alias})
        add(w == Window::copy ? "layer_map_change" : "layer_map_change_alias", "2_layers", "korvex",
            [w](benchmark::State& s) {
                start(w);
                // Layers 1 and 2 take turns, also from one pass to the next, so every call asks
                // for another layer than the call before. One iteration is therefore two changes.
                // DoNotOptimize keeps the unused pointers from being dropped.
                for (auto _ : s) {
                    benchmark::DoNotOptimize(layer_map(1));
                    benchmark::DoNotOptimize(layer_map(2));
                }
                lib_close();
            });

    block("block_copy", Window::copy, BASE0, BASE1, true);
    block("block_copy_transparent", Window::copy, BASE0, BASE1, false);
    block("block_copy_ems", Window::copy, 2, 1, true);
    block("block_copy_ems_alias", Window::alias, 2, 1, true);

    add("box_fill", "320x200", "korvex", [](benchmark::State& s) {
        start();
        run(s, [] { box_fill(BASE0, 0, 0, 319, 199, 7); });
    });
    add_sweep("box_fill", "korvex", [](benchmark::State& s, int n) {
        start();
        // For n = 64 the box runs from 128 to 191 across and 68 to 131 down; even 128 fits, at 96
        // to 223 and 36 to 163.
        int16_t x = static_cast<int16_t>(centred_x(n)), y = static_cast<int16_t>(centred_y(n));
        run(s, [=] { box_fill(BASE0, x, y, x + n - 1, y + n - 1, 7); });
    });
    add_sweep("box_draw", "korvex", [](benchmark::State& s, int n) {
        start();
        int16_t x = static_cast<int16_t>(centred_x(n)), y = static_cast<int16_t>(centred_y(n));
        run(s, [=] { box_draw(BASE0, x, y, x + n - 1, y + n - 1, 7); });
    });
    add_sweep("sprite_put", "korvex", [](benchmark::State& s, int n) {
        start();
        auto b = sprite_block(n);
        run(s, [&] { sprite_put(BASE0, centred_x(n), centred_y(n), b.data()); });
    });
    add("sprite_put_clipped", "16", "korvex", [](benchmark::State& s) {
        start();
        auto b = sprite_block(16);
        // Cut at two edges: columns -7 to 8 lose 7 on the left and rows 190 to 205 lose 6 at the
        // bottom, which leaves 9 x 10 of the 16 x 16 pixels.
        run(s, [&] { sprite_put(BASE0, -7, 190, b.data()); });
    });
    // The demo's case: sprites on an expanded-memory layer already in the window.
    add("sprite_put_ems", "16", "korvex", [](benchmark::State& s) {
        start();
        auto b = sprite_block(16);
        run(s, [&] { sprite_put(1, centred_x(16), centred_y(16), b.data()); });
    });
    add_sweep("sprite_put_rotated", "korvex", [](benchmark::State& s, int n) {
        start();
        auto b = sprite_block(n);
        run(s, [&] { sprite_put_rotated(BASE0, centred_x(n), centred_y(n), b.data(), 37, 100); });
    });
    // A 16 x 16 sprite drawn n x n.
    add_sweep("sprite_put_scaled", "korvex", [](benchmark::State& s, int n) {
        start();
        auto b = sprite_block(16);
        // The position comes from the drawn size n, not from the block's 16, so the result stays
        // centred. The sweep goes from a quarter of the sprite's size to eight times it.
        run(s, [&] { sprite_put_scaled(BASE0, centred_x(n), centred_y(n), b.data(), n, n); });
    });
    add_sweep("sprite_get", "korvex", [](benchmark::State& s, int n) {
        start();
        put_picture(BASE0);
        // Room for the header and n x n pixels, as in sprite_block, allocated once outside the
        // timing.
        std::vector<uint8_t> b(4 + n * n);
        int16_t x = static_cast<int16_t>(centred_x(n)), y = static_cast<int16_t>(centred_y(n));
        run(s, [&] { sprite_get(BASE0, x, y, x + n - 1, y + n - 1, b.data()); });
    });

    add("line", "50", "korvex", [](benchmark::State& s) {
        start();
        // Both ends count: 100 to 149 and 50 to 99 make a diagonal of 50 pixels.
        run(s, [] { line_draw(BASE0, 100, 50, 149, 99, 7); });
    });
    add("ellipse", "40x25", "korvex", [](benchmark::State& s) {
        start();
        run(s, [] { ellipse_draw(BASE0, 160, 100, 40, 25, 7); });
    });
    // Each fill paints the whole area, which the next one paints back.
    add("area_fill", "320x200", "korvex", [](benchmark::State& s) {
        start();
        int16_t colour = 1;
        run(s, [&] {
            area_fill(BASE0, 160, 100, colour);
            // Alternates 1, 2, 1, ..., so a fill never meets an area already in its own colour.
            colour = static_cast<int16_t>(3 - colour);
        });
    });
    add("area_fill", "100x100", "korvex", [](benchmark::State& s) {
        start();
        // The border's 9 differs from both fill colours, 1 and 2, so it stays distinct from the
        // inside, 101 to 200 by 51 to 150, whichever fill came last.
        box_draw(BASE0, 100, 50, 201, 151, 9); // 100 x 100 inside
        int16_t colour = 1;
        run(s, [&] {
            area_fill(BASE0, 150, 100, colour);
            colour = static_cast<int16_t>(3 - colour);
        });
    });
    return true;
}();

} // namespace
