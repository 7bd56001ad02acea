// Loading and saving a 320x200 picture in each format, into and out of an expanded-memory
// layer as the demo uses them. Peers: bench/peers/allegro_image.cpp, bench/peers/sdl_image.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "image_bench_files.h"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace bench {

void headless_start(int16_t layers) {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    lib_init(layers, 0, 0);
}

const std::string& scratch_dir() {
    static const std::string dir = [] {
        // In memory where the system offers it, so that the figures are the libraries' own
        // work rather than the disk's.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("korvex-bench-" + std::to_string(korvex::host::process_id()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    // Registered once `dir` is complete, so that it runs while `dir` still exists.
    static const bool removed_at_exit = (std::atexit([] {
                                             std::error_code ignored;
                                             std::filesystem::remove_all(scratch_dir(), ignored);
                                         }),
                                         true);
    (void)removed_at_exit;
    return dir;
}

// Flat areas and detail mixed as in a game's art, so that PCX runs are of every length.
void draw_picture(uint8_t* pixels, uint8_t* palette) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            auto v = static_cast<uint8_t>((y / 25) * 16 + 1); // bands of flat colour
            if ((x / 40 + y / 50) % 2 == 0) v = static_cast<uint8_t>(next() & 0xFF); // detail
            pixels[y * 320 + x] = v;
        }
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
}

std::string picture_path(const char* extension) {
    std::string path = scratch_dir() + "/picture" + extension;
    if (!std::filesystem::exists(path)) {
        headless_start(0);
        uint8_t palette[768];
        draw_picture(layer_map(0), palette);
        std::string e = extension;
        int16_t format = e == ".bmp" ? IMAGE_BMP : e == ".pcx" ? IMAGE_PCX : IMAGE_MEMORY;
        if (image_save(0, 0, 0, 319, 199, path.c_str(), palette, format) != 0) std::abort();
    }
    return path;
}

} // namespace bench

namespace {

void load(benchmark::State& s, const char* extension) {
    std::string path = bench::picture_path(extension);
    bench::headless_start(1);
    uint8_t palette[768];
    int16_t w, h;
    for (auto _ : s) {
        if (image_load(1, 0, 0, path.c_str(), palette, &w, &h) != 0) s.SkipWithError("load");
        benchmark::ClobberMemory();
    }
    lib_close();
}

void save(benchmark::State& s, int16_t format) {
    std::string path = bench::scratch_dir() + "/saved";
    bench::headless_start(1);
    uint8_t palette[768];
    bench::draw_picture(layer_map(1), palette);
    for (auto _ : s)
        if (image_save(1, 0, 0, 319, 199, path.c_str(), palette, format) != 0)
            s.SkipWithError("save");
    lib_close();
}

void BM_image_load_bmp(benchmark::State& s) {
    load(s, ".bmp");
}
void BM_image_load_pcx(benchmark::State& s) {
    load(s, ".pcx");
}
void BM_image_load_memory_image(benchmark::State& s) {
    load(s, ".kvx");
}
void BM_image_save_bmp(benchmark::State& s) {
    save(s, IMAGE_BMP);
}
void BM_image_save_pcx(benchmark::State& s) {
    save(s, IMAGE_PCX);
}
void BM_image_save_memory_image(benchmark::State& s) {
    save(s, IMAGE_MEMORY);
}

// For comparison: only the file traffic of reading the PCX picture one byte per system call,
// as file_byte_read does (what the loader's buffering replaces).
void BM_pcx_file_read_byte_by_byte(benchmark::State& s) {
    std::string path = bench::picture_path(".pcx");
    bench::headless_start(0);
    auto& dos = korvex::platform::machine().dos;
    uint64_t size = std::filesystem::file_size(path);
    for (auto _ : s) {
        int32_t handle = dos.file_open(path.c_str());
        for (uint64_t i = 0; i < size; ++i) file_byte_read(static_cast<uint16_t>(handle));
        dos.file_close(static_cast<uint16_t>(handle));
    }
}

BENCHMARK(BM_image_load_bmp)->Name("image_load_bmp/320x200/korvex");
BENCHMARK(BM_image_load_pcx)->Name("image_load_pcx/320x200/korvex");
BENCHMARK(BM_image_load_memory_image)->Name("image_load_memory_image/320x200/korvex");
BENCHMARK(BM_image_save_bmp)->Name("image_save_bmp/320x200/korvex");
BENCHMARK(BM_image_save_pcx)->Name("image_save_pcx/320x200/korvex");
BENCHMARK(BM_image_save_memory_image)->Name("image_save_memory_image/320x200/korvex");
BENCHMARK(BM_pcx_file_read_byte_by_byte)->Name("pcx_file_read_byte_by_byte/320x200/korvex");

} // namespace
