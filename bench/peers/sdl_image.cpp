// SDL2's BMP loader (and its saver) on the same picture file as bench/image_bench.cpp.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "image_bench_files.h"

namespace {

// Each pass covers reading the file, building the surface and freeing it.
void BM_sdl_LoadBMP(benchmark::State& s) {
    std::string path = bench::picture_path(".bmp");
    for (auto _ : s) {
        SDL_Surface* surface = SDL_LoadBMP(path.c_str());
        if (!surface) s.SkipWithError("load");
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(BM_sdl_LoadBMP)->Name("image_load_bmp/320x200/sdl2");

void BM_sdl_SaveBMP(benchmark::State& s) {
    // Loading happens once, outside the timing. The temporary path string lives until the end of
    // this statement, so its c_str() is valid during the call.
    SDL_Surface* surface = SDL_LoadBMP(bench::picture_path(".bmp").c_str());
    // Every pass overwrites this one file in the scratch folder.
    std::string path = bench::scratch_dir() + "/sdl-saved.bmp";
    for (auto _ : s)
        if (SDL_SaveBMP(surface, path.c_str()) != 0) s.SkipWithError("save");
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_sdl_SaveBMP)->Name("image_save_bmp/320x200/sdl2");

} // namespace
