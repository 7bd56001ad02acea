/*
 * Maps RGBA pixels to entries of a 6-bit palette and builds such palettes from colour counts.
 * colours_map sends each opaque pixel through a NearestEntry lookup, directly or, when dithering,
 * after adding the error left by earlier pixels. Palette making first fills the histogram in
 * ColourCounts, then median_cut turns its used slots into one Box and keeps splitting until enough
 * boxes exist, each giving one averaged entry. palette_median_cut runs both steps for a single
 * picture; several pictures can share a palette by repeated add calls before median_cut.
 */
#include "colour_map.h"

#include "nearest_entry.h"

#include <algorithm>
#include <array>

namespace tool {

namespace {

// A null mask means no pixel is clear; otherwise it needs one element per pixel, since the index
// is not checked.
bool is_clear(const std::vector<bool>* clear, size_t i) {
    return clear && (*clear)[i];
}

} // namespace

std::vector<uint8_t> colours_map(const MapRequest& r) {
    size_t n = size_t(r.width) * size_t(r.height);
    std::vector<uint8_t> out(n, 0);
    NearestEntry nearest(r.palette, r.first, r.last, n);
    if (!r.dither) {
        // A run of one colour is looked up once.
        int last_colour = -1;
        uint8_t last_index = 0;
        for (size_t i = 0; i < n; ++i) {
            if (is_clear(r.clear, i)) continue;
            const uint8_t* p = r.rgba + i * 4;
            // The packed value is never negative, so the starting -1 forces a lookup at the first
            // opaque pixel. Clear pixels in between do not end a run.
            int colour = p[0] << 16 | p[1] << 8 | p[2];
            if (colour != last_colour) last_colour = colour, last_index = nearest(p[0], p[1], p[2]);
            out[i] = last_index;
        }
        return out;
    }
    // Palette values are widened to the pixels' 8-bit scale so that errors can be subtracted
    // directly: 22 becomes 89 and 63 becomes 255.
    int expanded[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) expanded[i][c] = expand6(r.palette[i * 3 + c] & 63);
    // The error carried to this row and the next, in 1/16ths, one slot of margin each side.
    std::vector<std::array<int, 3>> here(size_t(r.width) + 2), below(size_t(r.width) + 2);
    for (int y = 0; y < r.height; ++y) {
        // After the swap this buffer still holds the errors of a row already used, so it must be
        // zeroed before new ones are added.
        std::fill(below.begin(), below.end(), std::array<int, 3>{0, 0, 0});
        for (int x = 0; x < r.width; ++x) {
            size_t i = size_t(y) * size_t(r.width) + size_t(x);
            if (is_clear(r.clear, i)) continue;
            int want[3];
            for (int c = 0; c < 3; ++c) {
                int v = r.rgba[i * 4 + c];
                // Pixel x reads slot x + 1 because of the left margin. The sum stays in sixteenths
                // until here, and the division truncates toward zero: -20 gives -1.
                if (r.dither) v += here[size_t(x) + 1][c] / 16;
                want[c] = std::clamp(v, 0, 255);
            }
            int best = nearest(want[0], want[1], want[2]);
            out[i] = static_cast<uint8_t>(best);
            if (!r.dither) continue;
            for (int c = 0; c < 3; ++c) {
                // The error is taken from the clamped value, so whatever the clamp cut off is not
                // passed on. Wanting 100 and getting 89 leaves 11, spread as 77, 33, 55 and 11
                // sixteenths, 176 in all.
                int err = want[c] - expanded[best][c];
                here[size_t(x) + 2][c] += err * 7;
                below[size_t(x)][c] += err * 3;
                below[size_t(x) + 1][c] += err * 5;
                below[size_t(x) + 2][c] += err * 1;
            }
        }
        std::swap(here, below);
    }
    return out;
}

namespace {

struct Colour {
    std::array<uint8_t, 3> rgb; // 6-bit
    uint64_t count;
};

// A box must never be empty: longest dereferences the extremes it finds, and the final average
// divides by the pixel count.
struct Box {
    std::vector<Colour> colours;
    uint64_t pixels() const {
        uint64_t n = 0;
        for (const Colour& c : colours) n += c.count;
        return n;
    }
    // The longest side and its length.
    std::pair<int, int> longest() const {
        // Starting at -1 lets red win even with length 0; equal lengths keep the earlier channel.
        int best = 0, length = -1;
        for (int c = 0; c < 3; ++c) {
            auto [lo, hi] = std::minmax_element(
                colours.begin(), colours.end(),
                [c](const Colour& a, const Colour& b) { return a.rgb[c] < b.rgb[c]; });
            int l = hi->rgb[c] - lo->rgb[c];
            if (l > length) length = l, best = c;
        }
        return {best, length};
    }
};

} // namespace

int palette_median_cut(const uint8_t* rgba, int width, int height, const std::vector<bool>* clear,
                       int count, int first, uint8_t palette[768]) {
    ColourCounts counts;
    counts.add(rgba, size_t(width) * size_t(height), clear);
    return counts.median_cut(count, first, palette);
}

// The colours at the palette's precision, so that colours a palette cannot tell apart count as
// one.
void ColourCounts::add(const uint8_t* rgba, size_t pixels, const std::vector<bool>* clear) {
    for (size_t i = 0; i < pixels; ++i) {
        if (is_clear(clear, i)) continue;
        const uint8_t* p = rgba + i * 4;
        // Red takes the top 6 of 18 bits, so the slot always fits the table: (255, 128, 0) reduces
        // to (63, 32, 0) and slot 260096.
        ++counts_[size_t(reduce8(p[0])) << 12 | size_t(reduce8(p[1])) << 6 | reduce8(p[2])];
    }
}

int ColourCounts::median_cut(int count, int first, uint8_t palette[768]) const {
    std::fill(palette, palette + 768, 0);
    // Limits the entries to the room from first up to 256, so the writes stay inside the 768
    // bytes: first 1 with count 256 leaves 255.
    count = std::clamp(count, 0, 256 - first);
    std::vector<Box> boxes(1);
    // In the order of red, then green, then blue.
    for (size_t i = 0; i < counts_.size(); ++i)
        if (counts_[i])
            boxes[0].colours.push_back(
                {{static_cast<uint8_t>(i >> 12), static_cast<uint8_t>(i >> 6 & 63),
                  static_cast<uint8_t>(i & 63)},
                 counts_[i]});
    if (boxes[0].colours.empty() || count == 0) return 0;
    while (static_cast<int>(boxes.size()) < count) {
        // The box to split: the one whose longest side, weighted by its pixels, is the largest.
        int pick = -1;
        uint64_t pick_score = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].colours.size() < 2) continue;
            uint64_t score = uint64_t(boxes[b].longest().second) * boxes[b].pixels();
            // The strict comparison keeps the earliest box when scores tie.
            if (pick < 0 || score > pick_score) pick = static_cast<int>(b), pick_score = score;
        }
        if (pick < 0) break; // every box holds one colour: the palette is exact
        Box& box = boxes[size_t(pick)];
        int side = box.longest().first;
        std::sort(box.colours.begin(), box.colours.end(), [side](const Colour& a, const Colour& b) {
            // Colours in a box are distinct, so comparing the whole colour on ties gives one fixed
            // order and a repeatable cut.
            return a.rgb[side] != b.rgb[side] ? a.rgb[side] < b.rgb[side] : a.rgb < b.rgb;
        });
        uint64_t half = box.pixels() / 2, seen = 0;
        size_t cut = 1;
        // Stopping before the last colour leaves at least one for the upper box. Counts 5, 1, 1, 1
        // cut after the first; counts 1, 1, 1, 5 never reach half of 8 and cut after the third.
        for (size_t k = 0; k + 1 < box.colours.size(); ++k) {
            seen += box.colours[k].count;
            cut = k + 1;
            if (seen >= half) break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<long>(cut), box.colours.end());
        box.colours.resize(cut);
        // Adding a box may move the vector's storage, so the box reference must not be used after
        // this.
        boxes.push_back(std::move(upper));
    }
    int entry = first;
    for (const Box& box : boxes) {
        uint64_t sum[3] = {}, pixels = box.pixels();
        for (const Colour& c : box.colours)
            for (int k = 0; k < 3; ++k) sum[k] += uint64_t(c.rgb[k]) * c.count;
        // Adding half the pixel count rounds the mean to nearest: three pixels at 10 and one at 13
        // give (43 + 2) / 4 = 11.
        for (int k = 0; k < 3; ++k)
            palette[entry * 3 + k] = static_cast<uint8_t>((sum[k] + pixels / 2) / pixels);
        ++entry;
    }
    return entry - first;
}

} // namespace tool
