// The drawing benchmarks' work done by Allegro 4 on 8-bit memory bitmaps (no display), under the
// operation names of draw_bench.cpp. Allegro's angles also run 256 to the turn, clockwise.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>

#include "draw_fixtures.h"

namespace {

using korvex::bench::SPRITE;

void ensure_allegro() {
    static bool started = [] {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        return true;
    }();
    (void)started;
}

BITMAP* layer() {
    ensure_allegro();
    BITMAP* b = create_bitmap_ex(8, 320, 200);
    clear_to_color(b, 0);
    return b;
}

BITMAP* picture() {
    BITMAP* b = layer();
    auto p = korvex::bench::half_zero_picture();
    for (int y = 0; y < 200; ++y) std::memcpy(b->line[y], p.data() + 320 * y, 320);
    return b;
}

BITMAP* sprite() {
    ensure_allegro();
    BITMAP* b = create_bitmap_ex(8, SPRITE, SPRITE);
    for (int r = 0; r < SPRITE; ++r)
        for (int c = 0; c < SPRITE; ++c) b->line[r][c] = korvex::bench::sprite_pixel(c, r);
    return b;
}

template <class Op> void run(benchmark::State& s, Op op) {
    for (auto _ : s) {
        op();
        benchmark::ClobberMemory();
    }
}

void a_layer_copy(benchmark::State& s) {
    BITMAP *from = picture(), *to = layer();
    run(s, [&] { blit(from, to, 0, 0, 0, 0, 320, 200); });
    destroy_bitmap(from), destroy_bitmap(to);
}
BENCHMARK(a_layer_copy)->Name("draw/layer_copy/allegro4");

void a_layer_copy_transparent(benchmark::State& s) {
    BITMAP *from = picture(), *to = layer();
    run(s, [&] { masked_blit(from, to, 0, 0, 0, 0, 320, 200); });
    destroy_bitmap(from), destroy_bitmap(to);
}
BENCHMARK(a_layer_copy_transparent)->Name("draw/layer_copy_transparent/allegro4");

void a_box_fill(benchmark::State& s) {
    BITMAP* to = layer();
    run(s, [&] { rectfill(to, 0, 0, 319, 199, 7); });
    destroy_bitmap(to);
}
BENCHMARK(a_box_fill)->Name("draw/box_fill_320x200/allegro4");

void a_sprite_put(benchmark::State& s) {
    BITMAP *to = layer(), *spr = sprite();
    run(s, [&] { draw_sprite(to, spr, 150, 90); });
    destroy_bitmap(spr), destroy_bitmap(to);
}
BENCHMARK(a_sprite_put)->Name("draw/sprite_put_16/allegro4");

void a_sprite_put_clipped(benchmark::State& s) {
    BITMAP *to = layer(), *spr = sprite();
    run(s, [&] { draw_sprite(to, spr, -7, 190); });
    destroy_bitmap(spr), destroy_bitmap(to);
}
BENCHMARK(a_sprite_put_clipped)->Name("draw/sprite_put_16_clipped/allegro4");

void a_sprite_put_rotated(benchmark::State& s) {
    BITMAP *to = layer(), *spr = sprite();
    run(s, [&] { rotate_sprite(to, spr, 150, 90, itofix(37)); });
    destroy_bitmap(spr), destroy_bitmap(to);
}
BENCHMARK(a_sprite_put_rotated)->Name("draw/sprite_put_rotated_16/allegro4");

void a_sprite_put_scaled(benchmark::State& s) {
    BITMAP *to = layer(), *spr = sprite();
    run(s, [&] { stretch_sprite(to, spr, 150, 90, 32, 32); });
    destroy_bitmap(spr), destroy_bitmap(to);
}
BENCHMARK(a_sprite_put_scaled)->Name("draw/sprite_put_scaled_16_to_32/allegro4");

void a_line(benchmark::State& s) {
    BITMAP* to = layer();
    run(s, [&] { line(to, 100, 50, 149, 99, 7); });
    destroy_bitmap(to);
}
BENCHMARK(a_line)->Name("draw/line_50/allegro4");

void a_ellipse(benchmark::State& s) {
    BITMAP* to = layer();
    run(s, [&] { ellipse(to, 160, 100, 40, 25, 7); });
    destroy_bitmap(to);
}
BENCHMARK(a_ellipse)->Name("draw/ellipse_40x25/allegro4");

void a_area_fill_layer(benchmark::State& s) {
    BITMAP* to = layer();
    int colour = 1;
    run(s, [&] {
        floodfill(to, 160, 100, colour);
        colour = 3 - colour;
    });
    destroy_bitmap(to);
}
BENCHMARK(a_area_fill_layer)->Name("draw/area_fill_layer/allegro4");

void a_area_fill_box(benchmark::State& s) {
    BITMAP* to = layer();
    rect(to, 100, 50, 201, 151, 9);
    int colour = 1;
    run(s, [&] {
        floodfill(to, 150, 100, colour);
        colour = 3 - colour;
    });
    destroy_bitmap(to);
}
BENCHMARK(a_area_fill_box)->Name("draw/area_fill_100x100/allegro4");

void a_block_copy(benchmark::State& s) {
    BITMAP *from = picture(), *to = layer();
    run(s, [&] { blit(from, to, 10, 10, 100, 60, 64, 64); });
    destroy_bitmap(from), destroy_bitmap(to);
}
BENCHMARK(a_block_copy)->Name("draw/block_copy_64/allegro4");

void a_block_copy_transparent(benchmark::State& s) {
    BITMAP *from = picture(), *to = layer();
    run(s, [&] { masked_blit(from, to, 10, 10, 100, 60, 64, 64); });
    destroy_bitmap(from), destroy_bitmap(to);
}
BENCHMARK(a_block_copy_transparent)->Name("draw/block_copy_64_transparent/allegro4");

} // namespace
