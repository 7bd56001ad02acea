// The colour mapping of `korvex convert` timed on one picture, for bench/convert_colour_map.py,
// which times Pillow on the same picture and palette in the same run.
//   korvex-colour-map-bench palette RGB W H OUT.pal    the tool's median-cut palette of 256
//   korvex-colour-map-bench time RGB W H PAL N M OUT   N mappings, M by the full search
// RGB is W x H pixels of 3 bytes; PAL 768 bytes of 0 to 63; OUT gets the last mapping's indices.
// `time` prints a line of ns per pixel for each: "korvex ..." (the tool's colours_map) and
// "full_search ..." (every entry searched for every pixel, as the tool did before its cells).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour_map.h"

namespace {

std::vector<uint8_t> read_file(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "colour_map_timing: cannot read %s\n", path);
        std::exit(2);
    }
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void write_file(const char* path, const uint8_t* p, size_t n) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
    if (!f) {
        std::fprintf(stderr, "colour_map_timing: cannot write %s\n", path);
        std::exit(2);
    }
}

// The undithered mapping as the tool made it before: every entry for every pixel.
std::vector<uint8_t> full_search_map(const tool::MapRequest& r) {
    size_t n = size_t(r.width) * size_t(r.height);
    std::vector<uint8_t> out(n, 0);
    int expanded[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) expanded[i][c] = tool::expand6(r.palette[i * 3 + c] & 63);
    for (size_t i = 0; i < n; ++i) {
        if ((*r.clear)[i]) continue;
        int best = r.first;
        long best_d = -1;
        for (int e = r.first; e <= r.last; ++e) {
            long d = 0;
            for (int c = 0; c < 3; ++c) {
                long k = r.rgba[i * 4 + size_t(c)] - expanded[e][c];
                d += k * k;
            }
            if (best_d < 0 || d < best_d) best_d = d, best = e;
        }
        out[i] = static_cast<uint8_t>(best);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "palette" && argc == 6) || (mode == "time" && argc == 9))) {
        std::fprintf(stderr, "usage: %s palette RGB W H OUT.pal | time RGB W H PAL N M OUT\n",
                     argv[0]);
        return 2;
    }
    std::vector<uint8_t> rgb = read_file(argv[2]);
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    size_t n = size_t(w) * size_t(h);
    if (w <= 0 || h <= 0 || rgb.size() != n * 3) {
        std::fprintf(stderr, "colour_map_timing: %s is not %d x %d x 3 bytes\n", argv[2], w, h);
        return 2;
    }
    std::vector<uint8_t> rgba(n * 4, 255);
    for (size_t i = 0; i < n; ++i) std::copy_n(&rgb[i * 3], 3, &rgba[i * 4]);
    // As the command passes them: a flag per pixel, none of them clear.
    std::vector<bool> clear(n, false);

    if (mode == "palette") {
        uint8_t palette[768];
        tool::palette_median_cut(rgba.data(), w, h, &clear, 256, 0, palette);
        write_file(argv[5], palette, 768);
        return 0;
    }
    std::vector<uint8_t> palette = read_file(argv[5]);
    if (palette.size() != 768) {
        std::fprintf(stderr, "colour_map_timing: %s is not 768 bytes\n", argv[5]);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[6])), full_runs = std::max(0, std::atoi(argv[7]));
    tool::MapRequest r;
    r.rgba = rgba.data(), r.width = w, r.height = h, r.clear = &clear;
    r.palette = palette.data(), r.first = 0, r.last = 255;
    std::vector<uint8_t> out;
    auto timed = [&](const char* name, int runs, auto map) {
        std::printf("%s", name);
        for (int k = 0; k < runs; ++k) {
            auto start = std::chrono::steady_clock::now();
            out = map(r);
            std::chrono::duration<double, std::nano> took =
                std::chrono::steady_clock::now() - start;
            std::printf(" %.3f", took.count() / double(n));
        }
        std::printf("\n");
    };
    timed("korvex", runs, tool::colours_map);
    std::vector<uint8_t> after = out;
    timed("full_search", full_runs, full_search_map);
    if (full_runs > 0 && out != after) {
        std::fprintf(stderr, "colour_map_timing: the two mappings differ\n");
        return 1;
    }
    write_file(argv[8], after.data(), after.size());
    return 0;
}
