// SDL2's own conversion of an 8-bit indexed surface to ARGB8888, the peer of
// present_frame/320x200/korvex (present_bench.cpp): the blit with the palette set each frame as a
// program's colours change, the blit with a fixed palette (SDL keeps its colour map), and
// SDL_ConvertSurface, which also makes the new surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Surfaces {
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Color colours[256];

    Surfaces() {
        uint32_t x = 12345;
        for (int y = 0; y < 200; ++y) {
            auto* row = static_cast<uint8_t*>(indexed->pixels) + y * indexed->pitch;
            for (int i = 0; i < 320; ++i)
                row[i] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
        }
        for (int i = 0; i < 256; ++i) {
            auto level = [](int v) { return static_cast<Uint8>((v * 255 + 31) / 63); };
            colours[i] = {level((3 * i * 37) & 63), level(((3 * i + 1) * 37) & 63),
                          level(((3 * i + 2) * 37) & 63), 255};
        }
        SDL_SetPaletteColors(indexed->format->palette, colours, 0, 256);
    }
    ~Surfaces() {
        SDL_FreeSurface(indexed);
        SDL_FreeSurface(argb);
    }
};

void BM_sdl_blit_index8_to_argb_palette_set(benchmark::State& s) {
    Surfaces f;
    for (auto _ : s) {
        SDL_SetPaletteColors(f.indexed->format->palette, f.colours, 0, 256);
        SDL_BlitSurface(f.indexed, nullptr, f.argb, nullptr);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * 64000);
}
BENCHMARK(BM_sdl_blit_index8_to_argb_palette_set)->Name("present_frame/320x200/sdl2");

void BM_sdl_blit_index8_to_argb(benchmark::State& s) {
    Surfaces f;
    for (auto _ : s) {
        SDL_BlitSurface(f.indexed, nullptr, f.argb, nullptr);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * 64000);
}
BENCHMARK(BM_sdl_blit_index8_to_argb)->Name("present_frame_palette_kept/320x200/sdl2");

void BM_sdl_convert_surface_index8_to_argb(benchmark::State& s) {
    Surfaces f;
    for (auto _ : s) {
        SDL_Surface* out = SDL_ConvertSurfaceFormat(f.indexed, SDL_PIXELFORMAT_ARGB8888, 0);
        benchmark::DoNotOptimize(out->pixels);
        SDL_FreeSurface(out);
    }
    s.SetItemsProcessed(s.iterations() * 64000);
}
BENCHMARK(BM_sdl_convert_surface_index8_to_argb)->Name("present_frame_new_surface/320x200/sdl2");

} // namespace
