// The nearest entry of a palette to an 8-bit colour, as `korvex convert` maps pixels: found
// exactly as a search of every entry finds it, but among the few entries that can be nearest
// anywhere in a small box of the colour cube, worked out the first time a colour falls in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tool {

// The entry from first to last (of 768 bytes of 6-bit values) nearest to r, g, b (0 to 255) by
// the sum of squared differences at 8 bits, the lowest index of equals; `first` when first >
// last. Every entry is looked at: the reference the faster search is held to.
int nearest_by_full_search(const uint8_t palette[768], int first, int last, int r, int g, int b);

class NearestEntry {
  public:
    // `asked`: about how many colours will be looked up (a picture's pixels). With many, each
    // box 4 values wide gets the answers for all its 64 colours, so that a look-up is two reads.
    NearestEntry(const uint8_t palette[768], int first, int last, size_t asked);

    // nearest_by_full_search's answer for the same palette, first and last.
    uint8_t operator()(int r, int g, int b) {
        if (leaf_.empty()) {
            uint32_t at = uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
            uint32_t start = cell_start_[at];
            if (start == UNMADE) start = make_cell(at);
            return nearest_of(pool_.data() + start, cell_count_[at], r, g, b);
        }
        uint32_t at = uint32_t(r >> 2) << 12 | uint32_t(g >> 2) << 6 | uint32_t(b >> 2);
        uint32_t block = leaf_[at];
        if (block == UNMADE) block = make_leaf(at);
        return answers_[block + (uint32_t(r & 3) << 4 | uint32_t(g & 3) << 2 | uint32_t(b & 3))];
    }

  private:
    struct Candidate {
        int16_t r, g, b, index;
    };
    // Boxes 32 values wide along each of red, green and blue (8 x 8 x 8 regions), 8 wide (32 x 32
    // x 32 cells) and 4 wide (64 x 64 x 64 leaves): a box's candidates are picked from those of
    // the larger box around it. A leaf gives where its colours' 64 answers start in answers_,
    // whose first 256 blocks are of one entry each, for the leaves wholly nearest to one entry.
    static constexpr uint32_t UNMADE = UINT32_MAX;

    // Distance and index in one key, so that the smallest key is the nearest entry and, of
    // equals, the lowest index.
    static uint8_t nearest_of(const Candidate* c, uint32_t n, int r, int g, int b) {
        uint32_t best = UINT32_MAX;
        for (uint32_t k = 0; k < n; ++k) {
            int dr = r - c[k].r, dg = g - c[k].g, db = b - c[k].b;
            uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | uint32_t(c[k].index);
            best = key < best ? key : best;
        }
        return static_cast<uint8_t>(best);
    }
    static int nearest_to_all(const Candidate* c, uint32_t n, std::array<int, 3> lo, int side);

    uint32_t make_leaf(uint32_t at);
    uint32_t make_cell(uint32_t at);
    uint32_t make_region(uint32_t at);
    // Appends to pool_ those of `from` that may be nearest to some colour of the box from lo to
    // lo + side - 1 on each axis, or (but for cells without leaves) just one when that one is
    // nearest to the whole box. Returns how many.
    uint32_t keep_candidates(const Candidate* from, uint32_t count, std::array<int, 3> lo,
                             int side);

    // Distinct colours, each at its lowest index (a later equal is never nearest); with no entry
    // in the range, one of any colour that answers `first`.
    std::vector<Candidate> entries_;
    std::vector<Candidate> pool_;
    std::vector<uint8_t> answers_;
    std::vector<uint32_t> leaf_, cell_start_, region_start_;
    std::vector<uint16_t> cell_count_, region_count_;
};

} // namespace tool
