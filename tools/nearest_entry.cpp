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

// Leaves pay for their 64 answers when a picture brings about 4 colours to each of them (the
// figures of bench/convert_colour_map.py: fewer, and cells searched pixel by pixel are faster).
constexpr size_t ASKED_FOR_LEAVES = size_t{1} << 20;

NearestEntry::NearestEntry(const uint8_t palette[768], int first, int last, size_t asked)
    : cell_start_(size_t{1} << 15, UNMADE), region_start_(size_t{1} << 9, UNMADE),
      cell_count_(size_t{1} << 15, 0), region_count_(size_t{1} << 9, 0) {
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
    if (asked >= ASKED_FOR_LEAVES) {
        leaf_.assign(size_t{1} << 18, UNMADE);
        answers_.resize(256 * 64);
        for (size_t e = 0; e < 256; ++e)
            std::fill_n(answers_.begin() + long(e * 64), 64, static_cast<uint8_t>(e));
    }
}

// The colours to which one entry is nearest (of equals the lowest index) make a convex region,
// bounded by planes halfway between it and each other entry: an entry nearest to the box's
// eight corners is nearest to all of the box. Returns it, or -1.
int NearestEntry::nearest_to_all(const Candidate* c, uint32_t n, std::array<int, 3> lo, int side) {
    int hi = side - 1, found = -1;
    for (int corner = 0; corner < 8; ++corner) {
        int e = nearest_of(c, n, lo[0] + (corner & 1) * hi, lo[1] + (corner >> 1 & 1) * hi,
                           lo[2] + (corner >> 2) * hi);
        if (found >= 0 && e != found) return -1;
        found = e;
    }
    return found;
}

// An entry may be nearest to a colour of the box only if its distance to the box is no more
// than the largest distance from the box of the entry whose largest distance is least: that
// entry is at most so far from every colour of the box, so the nearest (and all its equals) are
// too. What passes for a box passes for any box within it, so a cell's candidates are a subset
// of its region's.
uint32_t NearestEntry::keep_candidates(const Candidate* from, uint32_t count, std::array<int, 3> lo,
                                       int side) {
    int hi = side - 1, bound = INT32_MAX;
    std::array<int, 256> near;
    for (uint32_t k = 0; k < count; ++k) {
        int t[3] = {from[k].r - lo[0], from[k].g - lo[1], from[k].b - lo[2]}, far = 0, close = 0;
        for (int c = 0; c < 3; ++c) {
            int f = std::max(t[c], hi - t[c]), n = std::max(0, -t[c]) + std::max(0, t[c] - hi);
            far += f * f, close += n * n;
        }
        near[k] = close;
        bound = std::min(bound, far);
    }
    std::array<Candidate, 256> kept;
    uint32_t n = 0;
    for (uint32_t k = 0; k < count; ++k) {
        kept[n] = from[k];
        n += near[k] <= bound;
    }
    // Settled by its corners when it may be: but a cell searched pixel by pixel (no leaves) is
    // faster left as it is (bench/convert_colour_map.py).
    if (n > 1 && (side != 8 || !leaf_.empty())) {
        int only = nearest_to_all(kept.data(), n, lo, side);
        if (only >= 0) kept[0] = {0, 0, 0, static_cast<int16_t>(only)}, n = 1;
    }
    // `from` may be in the pool: it is added to only now.
    pool_.insert(pool_.end(), kept.begin(), kept.begin() + n);
    return n;
}

namespace {

// The low corner of box `at` of boxes 1 << shift wide, numbered red, green, blue.
std::array<int, 3> corner(uint32_t at, int shift) {
    int bits = 8 - shift, mask = (1 << bits) - 1;
    return {int(at >> (2 * bits)) << shift, int(at >> bits & uint32_t(mask)) << shift,
            int(at & uint32_t(mask)) << shift};
}

// The number of the box 1 << shift wide around a colour.
uint32_t box_of(std::array<int, 3> colour, int shift) {
    int bits = 8 - shift;
    return uint32_t(colour[0] >> shift) << (2 * bits) | uint32_t(colour[1] >> shift) << bits |
           uint32_t(colour[2] >> shift);
}

} // namespace

uint32_t NearestEntry::make_region(uint32_t at) {
    uint32_t start = static_cast<uint32_t>(pool_.size());
    region_count_[at] = static_cast<uint16_t>(keep_candidates(
        entries_.data(), static_cast<uint32_t>(entries_.size()), corner(at, 5), 32));
    return region_start_[at] = start;
}

uint32_t NearestEntry::make_cell(uint32_t at) {
    std::array<int, 3> lo = corner(at, 3);
    uint32_t region = box_of(lo, 5), from = region_start_[region];
    if (from == UNMADE) from = make_region(region);
    uint32_t start = static_cast<uint32_t>(pool_.size());
    cell_count_[at] =
        static_cast<uint16_t>(keep_candidates(pool_.data() + from, region_count_[region], lo, 8));
    return cell_start_[at] = start;
}

uint32_t NearestEntry::make_leaf(uint32_t at) {
    std::array<int, 3> lo = corner(at, 2);
    uint32_t cell = box_of(lo, 3), from = cell_start_[cell];
    if (from == UNMADE) from = make_cell(cell);
    if (cell_count_[cell] == 1) return leaf_[at] = uint32_t(pool_[from].index) * 64;
    // Picked on the pool, which they leave at once.
    uint32_t start = static_cast<uint32_t>(pool_.size());
    uint32_t n = keep_candidates(pool_.data() + from, cell_count_[cell], lo, 4);
    const Candidate* c = pool_.data() + start;
    if (n == 1) {
        leaf_[at] = uint32_t(c->index) * 64;
    } else {
        leaf_[at] = static_cast<uint32_t>(answers_.size());
        std::array<uint32_t, 64> best;
        best.fill(UINT32_MAX);
        for (uint32_t e = 0; e < n; ++e) {
            int base[3] = {lo[0] - c[e].r, lo[1] - c[e].g, lo[2] - c[e].b};
            for (int k = 0; k < 64; ++k) {
                int dr = base[0] + (k >> 4), dg = base[1] + (k >> 2 & 3), db = base[2] + (k & 3);
                uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | uint32_t(c[e].index);
                best[size_t(k)] = std::min(best[size_t(k)], key);
            }
        }
        for (uint32_t key : best) answers_.push_back(static_cast<uint8_t>(key));
    }
    pool_.resize(start);
    return leaf_[at];
}

} // namespace tool
