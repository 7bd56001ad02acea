// Unpacking a 320x200 image packet onto an expanded-memory layer and a 64 KB sound packet into
// a sound slot, in bytes of decoded data per second, beside memcpy of the same bytes. The
// datafile is made by the packer's coder with a password, and read from the scratch folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "image_bench_files.h"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"
#include "tools/datafile_coder.h"

namespace {

using korvex::tools::Bytes;

constexpr const char* PASSWORD = "KORVEX";
enum : int16_t { IMAGE, SOUND };
constexpr uint32_t SOUND_LENGTH = 65535;

// Flat bands and detail as in a game's art, so that the image has runs of every length; a
// tone with a little noise for the sound, which has almost none.
Bytes picture_pixels() {
    Bytes p(64000);
    uint32_t seed = 12345;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            seed = seed * 1103515245u + 12345u;
            bool detail = (x / 40 + y / 50) % 2 == 0;
            p[y * 320 + x] = static_cast<uint8_t>(detail ? (seed >> 16) & 0xFF : (y / 25) * 16 + 1);
        }
    return p;
}

Bytes sound_samples() {
    Bytes s(SOUND_LENGTH);
    uint32_t seed = 99;
    for (uint32_t i = 0; i < SOUND_LENGTH; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<uint8_t>(128 + std::lround(80 * std::sin(i * 0.031)) +
                                    static_cast<int>((seed >> 16) % 7) - 3);
    }
    return s;
}

const std::string& datafile_path() {
    static const std::string path = [] {
        std::string p = bench::scratch_dir() + "/bench.dat";
        Bytes pixels = picture_pixels();
        Bytes file = korvex::tools::datafile_build(
            {korvex::tools::packet_plain("IMG", korvex::tools::image_body(320, 200, pixels.data())),
             korvex::tools::packet_plain("SND", korvex::tools::length_body(sound_samples()))},
            PASSWORD);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return p;
    }();
    return path;
}

void start() {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    if (lib_init(1, 1, 0) != 0 || datafile_open(datafile_path().c_str(), PASSWORD) != 0)
        std::abort();
}

void BM_image_unpack_320x200(benchmark::State& s) {
    start();
    for (auto _ : s) {
        if (image_unpack(IMAGE, 1, 0, 0) != 0) s.SkipWithError("image_unpack");
        benchmark::ClobberMemory();
    }
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * 64000);
    lib_close();
}

void BM_sound_unpack_64k(benchmark::State& s) {
    start();
    for (auto _ : s) {
        if (sound_unpack(SOUND, 1) != 0) s.SkipWithError("sound_unpack");
        benchmark::ClobberMemory();
    }
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * SOUND_LENGTH);
    lib_close();
}

// The peer: memcpy of the decoded bytes.
void BM_memcpy(benchmark::State& s) {
    auto n = static_cast<size_t>(s.range(0));
    std::vector<uint8_t> from(n, 7), to(n);
    for (auto _ : s) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * static_cast<int64_t>(n));
}

BENCHMARK(BM_image_unpack_320x200)->Name("image_unpack/320x200/korvex");
BENCHMARK(BM_sound_unpack_64k)->Name("sound_unpack/" + std::to_string(SOUND_LENGTH) + "/korvex");
// memcpy/64000/reference is the drawing benchmarks' own.
BENCHMARK(BM_memcpy)
    ->Name("memcpy/" + std::to_string(SOUND_LENGTH) + "/reference")
    ->Arg(SOUND_LENGTH);

} // namespace
