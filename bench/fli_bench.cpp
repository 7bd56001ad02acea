// Decoding one FLI frame from a file into a base-memory layer, with fli_frame_play: a BRUN
// frame, an LC frame of a moving sprite, a COPY frame. Peer: bench/peers/allegro_fli.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fli_bench_files.h"
#include "fli_encoder.h"
#include "image_bench_files.h"
#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"

namespace bench {

// Both are defined in bench/image_bench.cpp and declared again here; a signature that drifts from
// the one there fails only at link time.
void headless_start(int16_t layers);
void draw_picture(uint8_t* pixels, uint8_t* palette);

namespace {

using Bytes = tool::fli::Bytes;
using tool::fli::put16;
using tool::fli::put32;

// Appends one frame: a 16-byte header (size, magic, chunk count, 8 zero bytes), then each chunk
// behind its own 6-byte header. Both sizes count their headers, so a lone COPY chunk gives 16 + 6
// + 64000 = 64022.
void frame(Bytes& out, const std::vector<std::pair<uint16_t, Bytes>>& chunks) {
    uint32_t size = 16;
    for (const auto& c : chunks) size += static_cast<uint32_t>(6 + c.second.size());
    put32(out, size);
    put16(out, korvex::fli::FRAME_MAGIC);
    put16(out, static_cast<uint16_t>(chunks.size()));
    out.resize(out.size() + 8, 0);
    for (const auto& [type, data] : chunks) {
        put32(out, static_cast<uint32_t>(6 + data.size()));
        put16(out, type);
        out.insert(out.end(), data.begin(), data.end());
    }
}

Bytes make(FliKind kind) {
    namespace chunk = korvex::fli::chunk;
    Bytes picture(64000);
    uint8_t palette[768];
    draw_picture(picture.data(), palette);
    Bytes colors = tool::fli::color_data(nullptr, palette);
    // Holds the place of the 128-byte file header, which can be filled in only when the total size
    // is known.
    Bytes out(128, 0);
    Bytes before = picture;
    for (int f = 0; f < FLI_BENCH_FRAMES; ++f) {
        std::vector<std::pair<uint16_t, Bytes>> chunks;
        if (f == 0) chunks.push_back({chunk::COLOR, colors});
        if (kind == FliKind::copy) {
            // COPY stores the raw pixels, so the picture itself is the chunk's data.
            chunks.push_back({chunk::COPY, picture});
        } else if (kind == FliKind::brun || f == 0) {
            // An LC file also opens with a BRUN frame: its later frames hold only differences and
            // need a whole picture under them, at the start and again after each wrap.
            chunks.push_back({chunk::BRUN, tool::fli::brun_data(picture.data())});
        } else {
            // Starts from the clean picture, so the difference also restores what the sprite
            // uncovered. The remainder by 70 keeps the sprite in its rows: at f = 69 it covers
            // columns 296 to 311, and at f = 70 it is back at 20.
            Bytes now = picture;
            for (int y = 0; y < 16; ++y)
                std::memset(&now[(90 + y) * 320 + 20 + 4 * (f % 70)], 200, 16);
            chunks.push_back({chunk::LC, tool::fli::lc_data(before.data(), now.data())});
            // The next difference is taken against what the player then has on the layer, not
            // against the clean picture.
            before = now;
        }
        frame(out, chunks);
    }
    Bytes head;
    put32(head, static_cast<uint32_t>(out.size()));
    // Frame count, width, height, depth, flags and speed follow the magic. With the size before
    // them that is 18 bytes, laid over the start of the reserved 128; the rest stay 0.
    for (uint16_t v : {korvex::fli::FILE_MAGIC, uint16_t(FLI_BENCH_FRAMES), uint16_t(320),
                       uint16_t(200), uint16_t(8), uint16_t(0), uint16_t(1)})
        put16(head, v);
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

} // namespace

std::string fli_path(FliKind kind) {
    // Indexed by the value of FliKind, so the order must be that of the enum.
    static const char* const names[] = {"brun.fli", "lc.fli", "copy.fli"};
    std::string path = scratch_dir() + "/" + names[static_cast<int>(kind)];
    if (!std::filesystem::exists(path)) {
        Bytes b = make(kind);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    return path;
}

} // namespace bench

namespace {

void frame_play(benchmark::State& s, bench::FliKind kind) {
    // Made before the library starts and outside the loop, so encoding is never timed.
    std::string path = bench::fli_path(kind);
    bench::headless_start(0);
    // An error here or at the open leaves the loop without iterations, but the closing calls below
    // still run.
    if (!base_layer_alloc(0)) s.SkipWithError("layer");
    uint16_t frames, speed;
    if (fli_open(path.c_str(), &frames, &speed) != 0) s.SkipWithError("open");
    for (auto _ : s) {
        fli_frame_play(LAYER_BASE(0));
        // The play call's result is not used; a decoding failure shows in this field, whose text
        // becomes the benchmark's error.
        if (korvex::state.fli.problem) s.SkipWithError(korvex::state.fli.problem);
        benchmark::ClobberMemory();
    }
    fli_close();
    lib_close();
}

void BM_fli_frame_brun(benchmark::State& s) {
    frame_play(s, bench::FliKind::brun);
}
void BM_fli_frame_lc_sprite(benchmark::State& s) {
    frame_play(s, bench::FliKind::lc);
}
void BM_fli_frame_copy(benchmark::State& s) {
    frame_play(s, bench::FliKind::copy);
}

BENCHMARK(BM_fli_frame_brun)->Name("fli_frame_brun/320x200/korvex");
BENCHMARK(BM_fli_frame_lc_sprite)->Name("fli_frame_lc_sprite/320x200/korvex");
BENCHMARK(BM_fli_frame_copy)->Name("fli_frame_copy/320x200/korvex");

} // namespace
