// Drawing operations of a game frame. Each is named draw/<operation>/korvex; the peers in
// peers/allegro_draw.cpp and peers/sdl_draw.cpp time the same work under the same operation name
// (draw/<operation>/allegro4, /sdl2), so one run gives every ratio (bench/draw_table.py).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw_fixtures.h"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/draw/row_ops.h"
#include "platform/machine.h"

namespace {

using korvex::bench::SPRITE;

constexpr int16_t BASE0 = LAYER_BASE(0), BASE1 = LAYER_BASE(1);

// window: the expanded-memory window as aliased pages (the default on Linux) or as copies.
void start(korvex::platform::Ems::WindowKind window = korvex::platform::Ems::WindowKind::alias) {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    config.ems_window = window;
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(2, 0, 0);
    base_layer_alloc(0);
    base_layer_alloc(1);
}

std::vector<uint8_t> sprite_block() {
    std::vector<uint8_t> b(4 + SPRITE * SPRITE);
    b[0] = SPRITE * 8, b[2] = SPRITE;
    for (int r = 0; r < SPRITE; ++r)
        for (int c = 0; c < SPRITE; ++c) b[4 + r * SPRITE + c] = korvex::bench::sprite_pixel(c, r);
    return b;
}

void put_picture(int16_t layer) {
    std::vector<uint8_t> p = korvex::bench::half_zero_picture();
    std::memcpy(layer_map(layer), p.data(), p.size());
}

template <class Op> void run(benchmark::State& s, Op op) {
    for (auto _ : s) {
        op();
        benchmark::ClobberMemory();
    }
    lib_close();
}

void layer_copy_base(benchmark::State& s) {
    start();
    put_picture(BASE0);
    run(s, [] { layer_copy(BASE0, BASE1); });
}
BENCHMARK(layer_copy_base)->Name("draw/layer_copy/korvex");

void memcpy_64000(benchmark::State& s) {
    std::vector<uint8_t> a(64000, 1), b(64000);
    for (auto _ : s) {
        std::memcpy(b.data(), a.data(), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(memcpy_64000)->Name("draw/layer_copy/memcpy");

void layer_copy_ems(benchmark::State& s) {
    start();
    put_picture(2);
    run(s, [] { layer_copy(2, 1); });
}
BENCHMARK(layer_copy_ems)->Name("draw/layer_copy_ems/korvex");

void layer_copy_ems_copied_window(benchmark::State& s) {
    start(korvex::platform::Ems::WindowKind::copy);
    put_picture(2);
    run(s, [] { layer_copy(2, 1); });
}
BENCHMARK(layer_copy_ems_copied_window)->Name("draw/layer_copy_ems_copy_window/korvex");

void layer_copy_transparent_base(benchmark::State& s) {
    start();
    put_picture(BASE0);
    run(s, [] { layer_copy_transparent(BASE0, BASE1); });
}
BENCHMARK(layer_copy_transparent_base)->Name("draw/layer_copy_transparent/korvex");

// The portable 16-byte form, as on processors without AVX2.
void layer_copy_transparent_portable(benchmark::State& s) {
    start();
    put_picture(BASE0);
    korvex::draw::long_rows_portable(true);
    run(s, [] { layer_copy_transparent(BASE0, BASE1); });
    korvex::draw::long_rows_portable(false);
}
BENCHMARK(layer_copy_transparent_portable)->Name("draw/layer_copy_transparent_portable/korvex");

void layer_copy_transparent_ems(benchmark::State& s) {
    start();
    put_picture(2);
    run(s, [] { layer_copy_transparent(2, 1); });
}
BENCHMARK(layer_copy_transparent_ems)->Name("draw/layer_copy_transparent_ems/korvex");

void layer_copy_transparent_ems_copied_window(benchmark::State& s) {
    start(korvex::platform::Ems::WindowKind::copy);
    put_picture(2);
    run(s, [] { layer_copy_transparent(2, 1); });
}
BENCHMARK(layer_copy_transparent_ems_copied_window)
    ->Name("draw/layer_copy_transparent_ems_copy_window/korvex");

void box_fill_layer(benchmark::State& s) {
    start();
    run(s, [] { box_fill(BASE0, 0, 0, 319, 199, 7); });
}
BENCHMARK(box_fill_layer)->Name("draw/box_fill_320x200/korvex");

void sprite_put_inside(benchmark::State& s) {
    start();
    auto b = sprite_block();
    run(s, [&] { sprite_put(BASE0, 150, 90, b.data()); });
}
BENCHMARK(sprite_put_inside)->Name("draw/sprite_put_16/korvex");

void sprite_put_edge(benchmark::State& s) {
    start();
    auto b = sprite_block();
    run(s, [&] { sprite_put(BASE0, -7, 190, b.data()); });
}
BENCHMARK(sprite_put_edge)->Name("draw/sprite_put_16_clipped/korvex");

// The demo's case: sprites on an expanded-memory layer already in the window.
void sprite_put_ems(benchmark::State& s) {
    start();
    auto b = sprite_block();
    run(s, [&] { sprite_put(1, 150, 90, b.data()); });
}
BENCHMARK(sprite_put_ems)->Name("draw/sprite_put_16_ems/korvex");

void sprite_put_rotated_37(benchmark::State& s) {
    start();
    auto b = sprite_block();
    run(s, [&] { sprite_put_rotated(BASE0, 150, 90, b.data(), 37, 100); });
}
BENCHMARK(sprite_put_rotated_37)->Name("draw/sprite_put_rotated_16/korvex");

void sprite_put_scaled_32(benchmark::State& s) {
    start();
    auto b = sprite_block();
    run(s, [&] { sprite_put_scaled(BASE0, 150, 90, b.data(), 32, 32); });
}
BENCHMARK(sprite_put_scaled_32)->Name("draw/sprite_put_scaled_16_to_32/korvex");

void line_diagonal(benchmark::State& s) {
    start();
    run(s, [] { line_draw(BASE0, 100, 50, 149, 99, 7); }); // 50 pixels
}
BENCHMARK(line_diagonal)->Name("draw/line_50/korvex");

void ellipse_40x25(benchmark::State& s) {
    start();
    run(s, [] { ellipse_draw(BASE0, 160, 100, 40, 25, 7); });
}
BENCHMARK(ellipse_40x25)->Name("draw/ellipse_40x25/korvex");

// Each fill paints the whole area, which the next one paints back.
void area_fill_layer(benchmark::State& s) {
    start();
    int16_t colour = 1;
    run(s, [&] {
        area_fill(BASE0, 160, 100, colour);
        colour = static_cast<int16_t>(3 - colour);
    });
}
BENCHMARK(area_fill_layer)->Name("draw/area_fill_layer/korvex");

void area_fill_box(benchmark::State& s) {
    start();
    box_draw(BASE0, 100, 50, 201, 151, 9); // 100 x 100 inside
    int16_t colour = 1;
    run(s, [&] {
        area_fill(BASE0, 150, 100, colour);
        colour = static_cast<int16_t>(3 - colour);
    });
}
BENCHMARK(area_fill_box)->Name("draw/area_fill_100x100/korvex");

void block_copy_solid(benchmark::State& s) {
    start();
    put_picture(BASE0);
    solid_mode_on();
    run(s, [] { block_copy(BASE0, 10, 10, 73, 73, BASE1, 100, 60); });
}
BENCHMARK(block_copy_solid)->Name("draw/block_copy_64/korvex");

void block_copy_transparent(benchmark::State& s) {
    start();
    put_picture(BASE0);
    run(s, [] { block_copy(BASE0, 10, 10, 73, 73, BASE1, 100, 60); });
}
BENCHMARK(block_copy_transparent)->Name("draw/block_copy_64_transparent/korvex");

void block_copy_ems(benchmark::State& s) {
    start();
    put_picture(2);
    solid_mode_on();
    run(s, [] { block_copy(2, 10, 10, 73, 73, 1, 100, 60); });
}
BENCHMARK(block_copy_ems)->Name("draw/block_copy_64_ems/korvex");

void block_copy_ems_copied_window(benchmark::State& s) {
    start(korvex::platform::Ems::WindowKind::copy);
    put_picture(2);
    solid_mode_on();
    run(s, [] { block_copy(2, 10, 10, 73, 73, 1, 100, 60); });
}
BENCHMARK(block_copy_ems_copied_window)->Name("draw/block_copy_64_ems_copy_window/korvex");

} // namespace
