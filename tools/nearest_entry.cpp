#include "nearest_entry.h"

#include <algorithm>

#include "colour_map.h"

namespace tool {

int nearest_by_full_search(const uint8_t palette[768], int first, int last, int r, int g, int b) {
    int want[3] = {r, g, b};
    int best = first;
    long best_d = -1;
    for (int e = first; e <= last; ++e) {
        long d = 0;
        for (int c = 0; c < 3; ++c) {
            long k = want[c] - expand6(palette[e * 3 + c] & 63);
            d += k * k;
        }
        if (best_d < 0 || d < best_d) best_d = d, best = e;
    }
    return best;
}

NearestEntry::NearestEntry(const uint8_t palette[768], int first, int last)
    : cell_start_(size_t{1} << (3 * CELL_BITS), UNMADE),
      region_start_(size_t{1} << (3 * REGION_BITS), UNMADE),
      cell_count_(size_t{1} << (3 * CELL_BITS), 0),
      region_count_(size_t{1} << (3 * REGION_BITS), 0) {
    std::vector<bool> seen(size_t{1} << 18, false);
    for (int e = std::max(first, 0); e <= std::min(last, 255); ++e) {
        int v[3];
        for (int c = 0; c < 3; ++c) v[c] = palette[e * 3 + c] & 63;
        size_t key = size_t(v[0]) << 12 | size_t(v[1]) << 6 | size_t(v[2]);
        if (seen[key]) continue;
        seen[key] = true;
        entries_.push_back({static_cast<int16_t>(expand6(v[0])),
                            static_cast<int16_t>(expand6(v[1])),
                            static_cast<int16_t>(expand6(v[2])), static_cast<int16_t>(e)});
    }
    if (entries_.empty()) entries_.push_back({0, 0, 0, static_cast<int16_t>(first & 255)});
}

// An entry may be nearest to a colour of the box only if its distance to the box is no more
// than the largest distance from the box of the entry whose largest distance is least: that
// entry is at most so far from every colour of the box, so the nearest (and all its equals) are
// too. What passes for a box passes for any box within it, so a cell's candidates are a subset
// of its region's.
void NearestEntry::keep_candidates(const Candidate* from, uint32_t count, std::array<int, 3> lo,
                                   int side) {
    auto farthest = [&](const Candidate& e) {
        int v[3] = {e.r, e.g, e.b}, d = 0;
        for (int c = 0; c < 3; ++c) {
            int k = std::max(v[c] - lo[size_t(c)], lo[size_t(c)] + side - 1 - v[c]);
            d += k * k;
        }
        return d;
    };
    auto nearest = [&](const Candidate& e) {
        int v[3] = {e.r, e.g, e.b}, d = 0;
        for (int c = 0; c < 3; ++c) {
            int k = std::max({lo[size_t(c)] - v[c], 0, v[c] - (lo[size_t(c)] + side - 1)});
            d += k * k;
        }
        return d;
    };
    int bound = INT32_MAX;
    for (uint32_t k = 0; k < count; ++k) bound = std::min(bound, farthest(from[k]));
    for (uint32_t k = 0; k < count; ++k)
        if (nearest(from[k]) <= bound) pool_.push_back(from[k]);
}

uint32_t NearestEntry::make_region(uint32_t at) {
    constexpr int mask = (1 << REGION_BITS) - 1;
    std::array<int, 3> lo = {int(at >> (2 * REGION_BITS)) << REGION_SHIFT,
                             int(at >> REGION_BITS & mask) << REGION_SHIFT,
                             int(at & mask) << REGION_SHIFT};
    uint32_t start = static_cast<uint32_t>(pool_.size());
    keep_candidates(entries_.data(), static_cast<uint32_t>(entries_.size()), lo, 1 << REGION_SHIFT);
    region_start_[at] = start;
    region_count_[at] = static_cast<uint16_t>(pool_.size() - start);
    return start;
}

uint32_t NearestEntry::make_cell(uint32_t at) {
    constexpr int mask = (1 << CELL_BITS) - 1;
    std::array<int, 3> lo = {int(at >> (2 * CELL_BITS)) << CELL_SHIFT,
                             int(at >> CELL_BITS & mask) << CELL_SHIFT,
                             int(at & mask) << CELL_SHIFT};
    constexpr int down = REGION_SHIFT;
    uint32_t region = uint32_t(lo[0] >> down) << (2 * REGION_BITS) |
                      uint32_t(lo[1] >> down) << REGION_BITS | uint32_t(lo[2] >> down);
    uint32_t from = region_start_[region];
    if (from == UNMADE) from = make_region(region);
    // Copied out first: adding to the pool may move it.
    scratch_.assign(pool_.begin() + from, pool_.begin() + from + region_count_[region]);
    uint32_t start = static_cast<uint32_t>(pool_.size());
    keep_candidates(scratch_.data(), static_cast<uint32_t>(scratch_.size()), lo, 1 << CELL_SHIFT);
    cell_start_[at] = start;
    cell_count_[at] = static_cast<uint16_t>(pool_.size() - start);
    return start;
}

} // namespace tool
