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

uint32_t NearestEntry::Columns::add(uint32_t n) {
    uint32_t start = static_cast<uint32_t>(red.size());
    size_t end = size_t(start) + ((n + LANES - 1) & ~(LANES - 1));
    red.resize(end, FAR_AWAY), green.resize(end, FAR_AWAY), blue.resize(end, FAR_AWAY);
    packed.resize(end, 0);
    return start;
}

void NearestEntry::Columns::put(uint32_t at, uint32_t entry) {
    red[at] = int32_t(entry >> 16 & 255), green[at] = int32_t(entry >> 8 & 255);
    blue[at] = int32_t(entry & 255), packed[at] = entry;
}

namespace {

using Columns = NearestEntry::Columns;

// An entry may be nearest to a colour of the box only if its distance to the box is no more
// than the largest distance from the box of the entry whose largest distance is least: that
// entry is at most so far from every colour of the box, so the nearest (and all its equals) are
// too. What passes for a box passes for any box within it, so a cell's candidates are a subset
// of its region's. Filling entries are farther from any box than any colour is from another.
// Puts in `kept` the packed entries of the list (of `count` from `start`) that pass; returns
// how many.
[[gnu::always_inline]] inline uint32_t pick_body(const Columns& from, uint32_t start,
                                                 uint32_t count, std::array<int, 3> lo, int side,
                                                 uint32_t* kept) {
    const int32_t hi = side - 1, lr = lo[0], lg = lo[1], lb = lo[2];
    const int32_t *cr = from.red.data() + start, *cg = from.green.data() + start,
                  *cb = from.blue.data() + start;
    uint32_t lanes = (count + Columns::LANES - 1) & ~(Columns::LANES - 1);
    alignas(32) std::array<int32_t, 256> near;
    int32_t bound = INT32_MAX;
    for (uint32_t k = 0; k < lanes; ++k) {
        int32_t tr = cr[k] - lr, tg = cg[k] - lg, tb = cb[k] - lb;
        int32_t fr = std::max(tr, hi - tr), fg = std::max(tg, hi - tg), fb = std::max(tb, hi - tb);
        int32_t nr = std::max(0, -tr) + std::max(0, tr - hi),
                ng = std::max(0, -tg) + std::max(0, tg - hi),
                nb = std::max(0, -tb) + std::max(0, tb - hi);
        near[k] = nr * nr + ng * ng + nb * nb;
        bound = std::min(bound, fr * fr + fg * fg + fb * fb);
    }
    uint32_t n = 0;
    for (uint32_t k = 0; k < count; ++k) {
        kept[n] = from.packed[start + k];
        n += near[k] <= bound;
    }
    return n;
}

uint32_t pick_plain(const Columns& from, uint32_t start, uint32_t count, std::array<int, 3> lo,
                    int side, uint32_t* kept) {
    return pick_body(from, start, count, lo, side, kept);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Eight entries at a time where the processor can.
[[gnu::target("avx2")]] uint32_t pick_avx2(const Columns& from, uint32_t start, uint32_t count,
                                           std::array<int, 3> lo, int side, uint32_t* kept) {
    return pick_body(from, start, count, lo, side, kept);
}
#endif

NearestEntry::Pick pick_for_this_processor() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Asked while static objects are made, perhaps before the run time has looked.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return pick_avx2;
#endif
    return pick_plain;
}

const NearestEntry::Pick widest_pick = pick_for_this_processor();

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

NearestEntry::NearestEntry(const uint8_t palette[768], int first, int last, size_t asked,
                           Vectors vectors)
    : pick_(vectors == Vectors::none ? pick_plain : widest_pick), plain_(vectors == Vectors::none),
      cell_(size_t{1} << 15, UNMADE), region_start_(size_t{1} << 9, UNMADE),
      region_count_(size_t{1} << 9, 0) {
    std::vector<bool> seen(size_t{1} << 18, false);
    std::vector<std::array<int, 4>> entries;
    for (int e = std::max(first, 0); e <= std::min(last, 255); ++e) {
        int v[3];
        for (int c = 0; c < 3; ++c) v[c] = palette[e * 3 + c] & 63;
        size_t key = size_t(v[0]) << 12 | size_t(v[1]) << 6 | size_t(v[2]);
        if (seen[key]) continue;
        seen[key] = true;
        entries.push_back({expand6(v[0]), expand6(v[1]), expand6(v[2]), e});
    }
    if (entries.empty()) entries.push_back({0, 0, 0, first & 255});
    entry_count_ = static_cast<uint32_t>(entries.size());
    columns_.add(entry_count_);
    for (size_t k = 0; k < entries.size(); ++k)
        columns_.put(uint32_t(k), uint32_t(entries[k][3]) << 24 | uint32_t(entries[k][0]) << 16 |
                                      uint32_t(entries[k][1]) << 8 | uint32_t(entries[k][2]));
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
int NearestEntry::nearest_to_all(const uint32_t* c, uint32_t n, std::array<int, 3> lo,
                                 int side) const {
    int hi = side - 1, found = -1;
    for (int corner = 0; corner < 8; ++corner) {
        int r = lo[0] + (corner & 1) * hi, g = lo[1] + (corner >> 1 & 1) * hi,
            b = lo[2] + (corner >> 2) * hi;
        int e = plain_ ? nearest_plain(c, n, r, g, b) : nearest_packed(c, n, r, g, b);
        if (found >= 0 && e != found) return -1;
        found = e;
    }
    return found;
}

uint32_t NearestEntry::make_region(uint32_t at) {
    std::array<int, 3> lo = corner(at, 5);
    std::array<uint32_t, 256> packed;
    uint32_t n = pick_(columns_, 0, entry_count_, lo, 32, packed.data());
    std::fill(packed.begin() + n, packed.begin() + packed_length(n), packed[0]);
    // Settled by its corners: one entry, whose colour no longer matters.
    if (n > 1) {
        int only = nearest_to_all(packed.data(), n, lo, 32);
        if (only >= 0) packed[0] = uint32_t(only) << 24, n = 1;
    }
    uint32_t start = columns_.add(n);
    for (uint32_t k = 0; k < n; ++k) columns_.put(start + k, packed[k]);
    region_count_[at] = static_cast<uint16_t>(n);
    return region_start_[at] = start;
}

uint32_t NearestEntry::make_cell(uint32_t at) {
    std::array<int, 3> lo = corner(at, 3);
    uint32_t region = box_of(lo, 5), from = region_start_[region];
    if (from == UNMADE) from = make_region(region);
    uint32_t start = static_cast<uint32_t>(packed_.size()), count = region_count_[region];
    packed_.resize(start + packed_length(count));
    uint32_t n = pick_(columns_, from, count, lo, 8, packed_.data() + start);
    uint32_t first = packed_[start];
    std::fill(packed_.begin() + start + n, packed_.begin() + start + packed_length(n), first);
    packed_.resize(start + packed_length(n));
    // Settled by its corners when it may be: but a cell searched pixel by pixel (no leaves) is
    // faster left as it is (bench/convert_colour_map.py).
    if (n > 1 && !leaf_.empty()) {
        int only = nearest_to_all(packed_.data() + start, n, lo, 8);
        if (only >= 0) {
            packed_.resize(start);
            packed_.resize(start + packed_length(1), uint32_t(only) << 24), n = 1;
        }
    }
    return cell_[at] = start << 9 | n;
}

uint32_t NearestEntry::make_leaf(uint32_t at) {
    std::array<int, 3> lo = corner(at, 2);
    uint32_t cell = box_of(lo, 3), word = cell_[cell];
    if (word == UNMADE) word = make_cell(cell);
    const uint32_t* from = packed_.data() + (word >> 9);
    uint32_t count = word & 511;
    if (count == 1) return leaf_[at] = (from[0] >> 24) * 64;
    // In columns for the pick, on the end of the regions' lists, which they leave at once.
    uint32_t start = columns_.add(count);
    for (uint32_t k = 0; k < count; ++k) columns_.put(start + k, from[k]);
    std::array<uint32_t, 256> c;
    uint32_t n = pick_(columns_, start, count, lo, 4, c.data());
    std::fill(c.begin() + n, c.begin() + packed_length(n), c[0]);
    columns_.red.resize(start), columns_.green.resize(start), columns_.blue.resize(start);
    columns_.packed.resize(start);
    int only = n == 1 ? int(c[0] >> 24) : nearest_to_all(c.data(), n, lo, 4);
    if (only >= 0) return leaf_[at] = uint32_t(only) * 64;
    leaf_[at] = static_cast<uint32_t>(answers_.size());
    std::array<uint32_t, 64> best;
    best.fill(UINT32_MAX);
    for (uint32_t e = 0; e < n; ++e) {
        int base[3] = {lo[0] - int(c[e] >> 16 & 255), lo[1] - int(c[e] >> 8 & 255),
                       lo[2] - int(c[e] & 255)};
        for (int k = 0; k < 64; ++k) {
            int dr = base[0] + (k >> 4), dg = base[1] + (k >> 2 & 3), db = base[2] + (k & 3);
            uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | c[e] >> 24;
            best[size_t(k)] = std::min(best[size_t(k)], key);
        }
    }
    for (uint32_t key : best) answers_.push_back(static_cast<uint8_t>(key));
    return leaf_[at];
}

} // namespace tool
