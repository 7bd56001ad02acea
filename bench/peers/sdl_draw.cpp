// The drawing benchmarks' work done by SDL2 on INDEX8 surfaces, under the operation names of
// draw_bench.cpp: plain and colour-keyed blits, rectangle fills and scaled blits (SDL2 has no
// software lines, ellipses, flood fill or rotation for surfaces).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "draw_fixtures.h"

namespace {

using korvex::bench::SPRITE;

SDL_Surface* surface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
}

SDL_Surface* picture(bool keyed) {
    SDL_Surface* s = surface(320, 200);
    auto p = korvex::bench::half_zero_picture();
    for (int y = 0; y < 200; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, p.data() + 320 * y, 320);
    if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0);
    return s;
}

SDL_Surface* sprite() {
    SDL_Surface* s = surface(SPRITE, SPRITE);
    for (int r = 0; r < SPRITE; ++r)
        for (int c = 0; c < SPRITE; ++c)
            static_cast<uint8_t*>(s->pixels)[r * s->pitch + c] = korvex::bench::sprite_pixel(c, r);
    SDL_SetColorKey(s, SDL_TRUE, 0);
    return s;
}

// Blits between surfaces of one palette copy indices unchanged.
void share_palette(SDL_Surface* from, SDL_Surface* to) {
    SDL_SetSurfacePalette(to, from->format->palette);
}

template <class Op> void run(benchmark::State& s, Op op) {
    for (auto _ : s) {
        op();
        benchmark::ClobberMemory();
    }
}

void blit_rect(benchmark::State& s, bool keyed, SDL_Rect src, SDL_Rect dst, const char* fail) {
    SDL_Surface *from = picture(keyed), *to = surface(320, 200);
    share_palette(from, to);
    if (SDL_BlitSurface(from, &src, to, &dst) != 0) s.SkipWithError(fail);
    run(s, [&] {
        SDL_Rect d = dst;
        SDL_BlitSurface(from, &src, to, &d);
    });
    SDL_FreeSurface(from), SDL_FreeSurface(to);
}

void s_layer_copy(benchmark::State& s) {
    blit_rect(s, false, {0, 0, 320, 200}, {0, 0, 320, 200}, "blit");
}
BENCHMARK(s_layer_copy)->Name("draw/layer_copy/sdl2");

void s_layer_copy_transparent(benchmark::State& s) {
    blit_rect(s, true, {0, 0, 320, 200}, {0, 0, 320, 200}, "keyed blit");
}
BENCHMARK(s_layer_copy_transparent)->Name("draw/layer_copy_transparent/sdl2");

void s_block_copy(benchmark::State& s) {
    blit_rect(s, false, {10, 10, 64, 64}, {100, 60, 64, 64}, "blit");
}
BENCHMARK(s_block_copy)->Name("draw/block_copy_64/sdl2");

void s_block_copy_transparent(benchmark::State& s) {
    blit_rect(s, true, {10, 10, 64, 64}, {100, 60, 64, 64}, "keyed blit");
}
BENCHMARK(s_block_copy_transparent)->Name("draw/block_copy_64_transparent/sdl2");

void s_box_fill(benchmark::State& s) {
    SDL_Surface* to = surface(320, 200);
    run(s, [&] { SDL_FillRect(to, nullptr, 7); });
    SDL_FreeSurface(to);
}
BENCHMARK(s_box_fill)->Name("draw/box_fill_320x200/sdl2");

void sprite_at(benchmark::State& s, int x, int y) {
    SDL_Surface *to = surface(320, 200), *spr = sprite();
    share_palette(spr, to);
    run(s, [&] {
        SDL_Rect d{x, y, SPRITE, SPRITE};
        SDL_BlitSurface(spr, nullptr, to, &d);
    });
    SDL_FreeSurface(spr), SDL_FreeSurface(to);
}

void s_sprite_put(benchmark::State& s) {
    sprite_at(s, 150, 90);
}
BENCHMARK(s_sprite_put)->Name("draw/sprite_put_16/sdl2");

void s_sprite_put_clipped(benchmark::State& s) {
    sprite_at(s, -7, 190);
}
BENCHMARK(s_sprite_put_clipped)->Name("draw/sprite_put_16_clipped/sdl2");

void s_sprite_put_scaled(benchmark::State& s) {
    SDL_Surface *to = surface(320, 200), *spr = sprite();
    share_palette(spr, to);
    SDL_Rect d{150, 90, 32, 32};
    if (SDL_BlitScaled(spr, nullptr, to, &d) != 0) s.SkipWithError(SDL_GetError());
    run(s, [&] {
        SDL_Rect r{150, 90, 32, 32};
        SDL_BlitScaled(spr, nullptr, to, &r);
    });
    SDL_FreeSurface(spr), SDL_FreeSurface(to);
}
BENCHMARK(s_sprite_put_scaled)->Name("draw/sprite_put_scaled_16_to_32/sdl2");

} // namespace
