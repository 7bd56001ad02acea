// The convert tool's fast nearest-entry search against the search of every entry: the same
// index for every colour, on palettes with duplicates, ties and narrowed ranges; and the
// mapping of whole pictures, dithered or not, as a search of every entry makes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "tools/colour_map.h"
#include "tools/nearest_entry.h"

namespace korvex::test {

namespace {

using Palette = std::array<uint8_t, 768>;

struct Case {
    std::string name;
    Palette palette;
    int first, last;
};

Palette cube_and_greys() {
    Palette p{};
    for (int i = 0; i < 216; ++i) {
        p[size_t(i) * 3] = uint8_t(i / 36 * 63 / 5);
        p[size_t(i) * 3 + 1] = uint8_t(i / 6 % 6 * 63 / 5);
        p[size_t(i) * 3 + 2] = uint8_t(i % 6 * 63 / 5);
    }
    for (int i = 216; i < 256; ++i)
        for (int c = 0; c < 3; ++c) p[size_t(i) * 3 + size_t(c)] = uint8_t((i - 216) * 63 / 39);
    return p;
}

Palette random_palette(unsigned seed, int distinct) {
    std::mt19937 random(seed);
    std::vector<std::array<uint8_t, 3>> colours(static_cast<size_t>(distinct));
    for (auto& c : colours)
        for (auto& v : c) v = uint8_t(random() % 64);
    Palette p{};
    for (size_t e = 0; e < 256; ++e)
        for (size_t c = 0; c < 3; ++c) p[e * 3 + c] = colours[random() % colours.size()][c];
    return p;
}

std::vector<Case> cases() {
    Palette cube = cube_and_greys(), spread = random_palette(1, 256);
    // Values above 63 are read through their low six bits, so these are duplicates too.
    Palette high = spread;
    for (size_t i = 384; i < 768; ++i) high[i] = uint8_t(high[i - 384] | 64 << (i % 2));
    // A coarse grid in two copies, the second first: many colours lie halfway between entries.
    Palette grid{};
    for (size_t e = 0; e < 256; ++e)
        for (size_t c = 0; c < 3; ++c) grid[e * 3 + c] = uint8_t((e >> (2 * c) & 3) * 21);
    return {
        {"cube and greys", cube, 0, 255},
        {"cube and greys from 1", cube, 1, 255},
        {"random", spread, 0, 255},
        {"random, entries 10 to 20", spread, 10, 20},
        {"one entry", spread, 7, 7},
        {"no entry", spread, 9, 8},
        {"16 colours at random places", random_palette(2, 16), 0, 255},
        {"duplicates through the high bits", high, 0, 255},
        {"a grid in two copies", grid, 0, 255},
        {"all black", Palette{}, 0, 255},
    };
}

TEST(NearestEntry, FindsWhatTheFullSearchFinds) {
    std::vector<std::array<int, 3>> colours;
    // A 4-step grid through the cube and its far corner, then colours at random.
    std::vector<int> steps;
    for (int v = 0; v < 256; v += 4) steps.push_back(v);
    steps.push_back(255);
    for (int r : steps)
        for (int g : steps)
            for (int b : steps) colours.push_back({r, g, b});
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i)
        colours.push_back({int(random() % 256), int(random() % 256), int(random() % 256)});

    for (const Case& c : cases()) {
        std::vector<uint8_t> want;
        for (auto [r, g, b] : colours)
            want.push_back(
                uint8_t(tool::nearest_by_full_search(c.palette.data(), c.first, c.last, r, g, b)));
        // Few colours asked: cells are searched pixel by pixel; many: leaves get their answers.
        // With the processor's vector instructions and with the loops any processor runs.
        using Vectors = tool::NearestEntry::Vectors;
        for (size_t asked : {size_t{0}, size_t{1} << 22})
            for (Vectors vectors : {Vectors::widest, Vectors::none}) {
                SCOPED_TRACE(c.name + ", " + std::to_string(asked) + " asked" +
                             (vectors == Vectors::none ? ", no vectors" : ""));
                tool::NearestEntry nearest(c.palette.data(), c.first, c.last, asked, vectors);
                for (size_t i = 0; i < colours.size(); ++i) {
                    auto [r, g, b] = colours[i];
                    ASSERT_EQ(nearest(r, g, b), want[i]) << r << ", " << g << ", " << b;
                }
            }
    }
}

// Floyd-Steinberg as colours_map documents it, each pixel through the full search.
std::vector<uint8_t> mapped_by_full_search(const tool::MapRequest& r) {
    std::vector<uint8_t> out(size_t(r.width) * size_t(r.height), 0);
    std::vector<std::array<int, 3>> error(out.size(), {0, 0, 0});
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            size_t i = size_t(y) * size_t(r.width) + size_t(x);
            if ((*r.clear)[i]) continue;
            int want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(r.rgba[i * 4 + size_t(c)] + (r.dither ? error[i][c] / 16 : 0),
                                     0, 255);
            int e =
                tool::nearest_by_full_search(r.palette, r.first, r.last, want[0], want[1], want[2]);
            out[i] = uint8_t(e);
            if (!r.dither) continue;
            for (int c = 0; c < 3; ++c) {
                int err = want[c] - tool::expand6(r.palette[e * 3 + c] & 63);
                auto spread = [&](int dx, int dy, int parts) {
                    if (x + dx < 0 || x + dx >= r.width || y + dy >= r.height) return;
                    error[i + size_t(dy * r.width + dx)][c] += err * parts;
                };
                spread(1, 0, 7), spread(-1, 1, 3), spread(0, 1, 5), spread(1, 1, 1);
            }
        }
    return out;
}

TEST(NearestEntry, PicturesMapAsTheFullSearchMapsThem) {
    const int w = 160, h = 100;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    std::vector<bool> clear(size_t(w) * h);
    std::mt19937 random(4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + size_t(x);
            int noise = int(random() % 17) - 8;
            rgba[i * 4] = uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
            rgba[i * 4 + 1] = uint8_t(std::clamp(y * 255 / h - noise, 0, 255));
            // Every fourth row in runs of one colour, for the mapping's look-up of a run.
            rgba[i * 4 + 2] = uint8_t(y % 4 == 0 ? x / 8 * 13 : int(random() % 256));
            if (y % 4 == 0) rgba[i * 4] = rgba[i * 4 + 1] = uint8_t(x / 8 * 7);
            rgba[i * 4 + 3] = 255;
            clear[i] = (x * 7 + y * 3) % 29 == 0;
        }
    for (const Case& c : cases())
        for (bool dither : {false, true}) {
            SCOPED_TRACE(c.name + (dither ? ", dithered" : ""));
            tool::MapRequest r;
            r.rgba = rgba.data(), r.width = w, r.height = h, r.clear = &clear;
            r.palette = c.palette.data(), r.first = c.first, r.last = c.last, r.dither = dither;
            ASSERT_EQ(tool::colours_map(r), mapped_by_full_search(r));
        }
}

} // namespace

} // namespace korvex::test
