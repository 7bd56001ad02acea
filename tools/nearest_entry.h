// The nearest entry of a palette to an 8-bit colour, as `korvex convert` maps pixels: found
// exactly as a search of every entry finds it, but through the few entries that can be nearest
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
    // `asked`: about how many colours will be looked up (a picture's pixels). The more there
    // are, the sooner a leaf gets its 64 answers in place of its list.
    NearestEntry(const uint8_t palette[768], int first, int last, size_t asked);
    // nearest_by_full_search's answer for the same palette, first and last.
    uint8_t operator()(int r, int g, int b) {
        uint32_t at = uint32_t(r >> 2) << 12 | uint32_t(g >> 2) << 6 | uint32_t(b >> 2);
        uint32_t leaf = leaf_[at];
        if (leaf < LISTED)
            return answers_[leaf + (uint32_t(r & 3) << 4 | uint32_t(g & 3) << 2 | uint32_t(b & 3))];
        return from_list(at, r, g, b);
    }

  private:
    struct Candidate {
        int16_t r, g, b, index;
    };
    // Three sizes of box, 32, 8 and 4 values wide along each of red, green and blue: a box's
    // candidates are picked from those of the larger box around it. A leaf, of the 64 x 64 x 64,
    // gives where its colours' 64 answers start in answers_, whose first 256 blocks are of one
    // entry each for the leaves that lie wholly nearest to one entry; or, for a leaf where more
    // may be nearest that has not yet met enough colours to be worth its 64 answers, LISTED plus
    // where its candidates start in lists_, after a first element holding their number and the
    // colours met.
    static constexpr uint32_t LISTED = uint32_t{1} << 31, UNMADE = UINT32_MAX;

    uint8_t from_list(uint32_t at, int r, int g, int b);
    uint32_t make_leaf(uint32_t at);
    uint32_t make_cell(uint32_t at);
    uint32_t make_region(uint32_t at);
    // Appends to pool_ those of `from` that may be nearest to some colour of the box from lo to
    // lo + side - 1 on each axis; with `narrow`, just one when that one is nearest to the whole
    // box. Returns how many.
    uint32_t keep_candidates(const Candidate* from, uint32_t count, std::array<int, 3> lo, int side,
                             bool narrow);

    // Distinct colours, each at its lowest index (a later equal is never nearest); with no entry
    // in the range, one of any colour that answers `first`.
    std::vector<Candidate> entries_;
    int16_t worth_answers_; // the colours a listed leaf meets before it gets its answers
    std::vector<Candidate> pool_, lists_;
    std::vector<uint8_t> answers_;
    std::vector<uint32_t> leaf_, cell_start_, region_start_;
    std::vector<uint16_t> cell_count_, region_count_;
};

} // namespace tool
