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
            uint32_t cell = cell_[at];
            if (cell == UNMADE) cell = make_cell(at);
            return nearest_packed(packed_.data() + (cell >> 9), cell & 511, r, g, b);
        }
        uint32_t at = uint32_t(r >> 2) << 12 | uint32_t(g >> 2) << 6 | uint32_t(b >> 2);
        uint32_t block = leaf_[at];
        if (block == UNMADE) block = make_leaf(at);
        return answers_[block + (uint32_t(r & 3) << 4 | uint32_t(g & 3) << 2 | uint32_t(b & 3))];
    }

    // A list of candidates column by column, filled up to a multiple of LANES with entries too
    // far to be picked, so that the loops over it run a vector's width at a time.
    struct Columns {
        static constexpr uint32_t LANES = 8;
        static constexpr int32_t FAR_AWAY = 1000;
        std::vector<int32_t> red, green, blue, index;
        uint32_t add(uint32_t n); // room for n more, filled; returns where they start
    };

  private:
    // Boxes 32 values wide along each of red, green and blue (8 x 8 x 8 regions), 8 wide (32 x 32
    // x 32 cells) and 4 wide (64 x 64 x 64 leaves): a box's candidates are picked from those of
    // the larger box around it. Regions' lists (and the entries, the first) are in columns_; a
    // cell's in packed_, an entry to a word (index, red, green, blue from the top byte down),
    // where few are searched pixel by pixel; cell_ gives where its list starts (above 9 bits) and
    // its length (below). A leaf gives where its colours' 64 answers start in answers_, whose
    // first 256 blocks are of one entry each, for the leaves wholly nearest to one entry.
    static constexpr uint32_t UNMADE = UINT32_MAX;

    // Distance and index in one key, so that the smallest key is the nearest entry and, of
    // equals, the lowest index.
    static uint8_t nearest_packed(const uint32_t* c, uint32_t n, int r, int g, int b) {
        uint32_t best = UINT32_MAX;
        for (uint32_t k = 0; k < n; ++k) {
            int dr = r - int(c[k] >> 16 & 255), dg = g - int(c[k] >> 8 & 255),
                db = b - int(c[k] & 255);
            uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | c[k] >> 24;
            best = key < best ? key : best;
        }
        return static_cast<uint8_t>(best);
    }

    static int nearest_to_all(const uint32_t* c, uint32_t n, std::array<int, 3> lo, int side);

    uint32_t make_leaf(uint32_t at);
    uint32_t make_cell(uint32_t at);
    uint32_t make_region(uint32_t at);

    uint32_t entry_count_ = 0;
    Columns columns_;
    std::vector<uint32_t> packed_;
    std::vector<uint8_t> answers_;
    std::vector<uint32_t> leaf_, cell_, region_start_;
    std::vector<uint16_t> region_count_;
};

} // namespace tool
