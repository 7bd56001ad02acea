// The nearest entry of a palette to an 8-bit colour, as `korvex convert` maps pixels: found
// exactly as a search of every entry finds it, but through the few entries that can be nearest
// anywhere in a small box of the colour cube, worked out the first time a colour falls in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tool {

// The entry from first to last (of 768 bytes of 6-bit values) nearest to r, g, b (0 to 255) by
// the sum of squared differences at 8 bits, the lowest index of equals; `first` when first >
// last. Every entry is looked at: the reference the faster search is held to.
int nearest_by_full_search(const uint8_t palette[768], int first, int last, int r, int g, int b);

class NearestEntry {
  public:
    NearestEntry(const uint8_t palette[768], int first, int last);
    // nearest_by_full_search's answer for the same palette, first and last.
    uint8_t operator()(int r, int g, int b) {
        uint32_t at = uint32_t(r >> CELL_SHIFT) << (2 * CELL_BITS) |
                      uint32_t(g >> CELL_SHIFT) << CELL_BITS | uint32_t(b >> CELL_SHIFT);
        uint32_t start = cell_start_[at];
        if (start == UNMADE) start = make_cell(at);
        const Candidate* c = pool_.data() + start;
        // Distance and index in one key, so that the smallest key is the nearest entry and,
        // of equals, the lowest index.
        uint32_t best = UINT32_MAX;
        for (uint32_t k = 0, n = cell_count_[at]; k < n; ++k) {
            int dr = r - c[k].r, dg = g - c[k].g, db = b - c[k].b;
            uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | c[k].index;
            best = key < best ? key : best;
        }
        return static_cast<uint8_t>(best);
    }

  private:
    struct Candidate {
        int16_t r, g, b, index;
    };
    // Cells 8 values wide along each of red, green and blue (32 x 32 x 32 of them), within
    // regions 32 wide (8 x 8 x 8): a cell's candidates are picked from its region's.
    static constexpr int CELL_SHIFT = 3, CELL_BITS = 8 - CELL_SHIFT;
    static constexpr int REGION_SHIFT = 5, REGION_BITS = 8 - REGION_SHIFT;
    static constexpr uint32_t UNMADE = UINT32_MAX;

    uint32_t make_cell(uint32_t at);
    uint32_t make_region(uint32_t at);
    // Appends to pool_ those of `from` that may be nearest to some colour of the box from lo to
    // lo + side - 1 on each axis.
    void keep_candidates(const Candidate* from, uint32_t count, std::array<int, 3> lo, int side);

    // Distinct colours, each at its lowest index (a later equal is never nearest); with no entry
    // in the range, one of any colour that answers `first`.
    std::vector<Candidate> entries_;
    std::vector<Candidate> pool_, scratch_;
    std::vector<uint32_t> cell_start_, region_start_;
    std::vector<uint16_t> cell_count_, region_count_;
};

} // namespace tool
