// Allegro 4's picture loaders and savers on the same picture files as bench/image_bench.cpp:
// load_bmp, load_pcx, save_bmp, save_pcx, 8-bit with no colour conversion.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <cerrno>

#include "allegro_start.h"

#include "image_bench_files.h"

namespace {

// Both calls run on the first use only. Without COLORCONV_NONE the loaders may convert the picture
// to another depth.
void start() {
    static bool once = [] {
        korvex::bench::allegro_start();
        set_color_conversion(COLORCONV_NONE);
        return true;
    }();
    (void)once;
}

// Each pass times opening, decoding and freeing together. The loader also writes the file's
// colours into pal, which is not used afterwards.
void load(benchmark::State& s, const char* extension, BITMAP* (*loader)(const char*, RGB*)) {
    std::string path = bench::picture_path(extension);
    start();
    PALETTE pal;
    for (auto _ : s) {
        BITMAP* b = loader(path.c_str(), pal);
        if (!b) s.SkipWithError("load");
        benchmark::DoNotOptimize(b);
        destroy_bitmap(b);
    }
}

// The picture and its palette are loaded once, before the timing, and each pass overwrites the
// same file. That file needs no extension, since the format follows from the saver passed in and
// not from the name.
void save(benchmark::State& s, int (*saver)(const char*, BITMAP*, const RGB*)) {
    std::string from = bench::picture_path(".bmp");
    std::string path = bench::scratch_dir() + "/allegro-saved";
    start();
    PALETTE pal;
    BITMAP* b = load_bmp(from.c_str(), pal);
    for (auto _ : s)
        if (saver(path.c_str(), b, pal) != 0) s.SkipWithError("save");
    destroy_bitmap(b);
}

void BM_allegro_load_bmp(benchmark::State& s) {
    load(s, ".bmp", load_bmp);
}
void BM_allegro_load_pcx(benchmark::State& s) {
    load(s, ".pcx", load_pcx);
}
void BM_allegro_save_bmp(benchmark::State& s) {
    save(s, save_bmp);
}
void BM_allegro_save_pcx(benchmark::State& s) {
    save(s, save_pcx);
}

// The names read operation, size, library, so these results line up with the sdl2 entries for the
// BMP cases.
BENCHMARK(BM_allegro_load_bmp)->Name("image_load_bmp/320x200/allegro4");
BENCHMARK(BM_allegro_load_pcx)->Name("image_load_pcx/320x200/allegro4");
BENCHMARK(BM_allegro_save_bmp)->Name("image_save_bmp/320x200/allegro4");
BENCHMARK(BM_allegro_save_pcx)->Name("image_save_pcx/320x200/allegro4");

} // namespace
