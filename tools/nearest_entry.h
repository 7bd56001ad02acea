// The nearest entry of a palette to an 8-bit colour, as `korvex convert` maps pixels: found
// exactly as a search of every entry finds it, but among the few entries that can be nearest
// anywhere in a small box of the colour cube, worked out the first time a colour falls in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tool {

// The entry from first to last (of 768 bytes of 6-bit values) nearest to r, g, b (0 to 255) by
// the sum of squared differences at 8 bits, the lowest index of equals; `first` when first >
// last. Every entry is looked at: the reference the faster search is held to.
int nearest_by_full_search(const uint8_t palette[768], int first, int last, int r, int g, int b);

class NearestEntry {
  public:
    // `asked`: about how many colours will be looked up (a picture's pixels). With many, each
    // box 4 values wide gets the answers for all its 64 colours, so that a look-up is two reads.
    // `vectors`: none for the loops written for any processor (what one without SSE2 or AVX2
    // runs), so that they can be tested where those are.
    enum class Vectors { widest, none };
    NearestEntry(const uint8_t palette[768], int first, int last, size_t asked,
                 Vectors vectors = Vectors::widest);

    // nearest_by_full_search's answer for the same palette, first and last.
    uint8_t operator()(int r, int g, int b) {
        if (leaf_.empty()) {
            uint32_t at = uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
            uint32_t cell = cell_[at];
            if (cell == UNMADE) cell = make_cell(at);
            const uint32_t* list = packed_.data() + (cell >> 9);
            if (plain_) return nearest_plain(list, cell & 511, r, g, b);
            return nearest_packed(list, cell & 511, r, g, b);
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
        std::vector<int32_t> red, green, blue;
        std::vector<uint32_t> packed; // as in packed_ below
        void put(uint32_t at, uint32_t packed_entry);
        uint32_t add(uint32_t n); // room for n more, filled; returns where they start
    };

    // The candidates of list `from` (`count` of them from `start`) that may be nearest to a
    // colour of the box of `side` from `lo`, packed into `kept` (room for `count`, rounded up
    // to a multiple of 4); returns how many.
    using Pick = uint32_t (*)(const Columns& from, uint32_t start, uint32_t count,
                              std::array<int, 3> lo, int side, uint32_t* kept);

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
    // equals, the lowest index. Packed lists are filled up to a multiple of 4 with copies of
    // their first, which change no answer: four at a time, the loop seldom ends where the
    // processor did not foresee.
    static uint32_t packed_length(uint32_t n) { return (n + 3) & ~3u; }
    static uint8_t nearest_packed(const uint32_t* c, uint32_t n, int r, int g, int b) {
#if defined(__SSE2__)
        // Four entries at once: the bytes widened to 16 bits, the squares summed in pairs.
        const __m128i zero = _mm_setzero_si128();
        const __m128i want =
            _mm_set_epi16(0, short(r), short(g), short(b), 0, short(r), short(g), short(b));
        const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        // Keys are below 2^31: the signed comparison orders them.
        auto least = [](__m128i a, __m128i b) {
            __m128i less = _mm_cmpgt_epi32(a, b);
            return _mm_or_si128(_mm_and_si128(less, b), _mm_andnot_si128(less, a));
        };
        __m128i best = _mm_set1_epi32(INT32_MAX);
        for (uint32_t k = 0; k < packed_length(n); k += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
            __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(v, zero), want);
            __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(v, zero), want);
            __m128 sum_lo = _mm_castsi128_ps(_mm_madd_epi16(lo, _mm_and_si128(lo, colour)));
            __m128 sum_hi = _mm_castsi128_ps(_mm_madd_epi16(hi, _mm_and_si128(hi, colour)));
            __m128i d = _mm_add_epi32(
                _mm_castps_si128(_mm_shuffle_ps(sum_lo, sum_hi, _MM_SHUFFLE(2, 0, 2, 0))),
                _mm_castps_si128(_mm_shuffle_ps(sum_lo, sum_hi, _MM_SHUFFLE(3, 1, 3, 1))));
            best = least(best, _mm_or_si128(_mm_slli_epi32(d, 8), _mm_srli_epi32(v, 24)));
        }
        best = least(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
        best = least(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint8_t>(_mm_cvtsi128_si32(best));
#else
        return nearest_plain(c, n, r, g, b);
#endif
    }
    static uint8_t nearest_plain(const uint32_t* c, uint32_t n, int r, int g, int b) {
        uint32_t best = UINT32_MAX;
        for (uint32_t k = 0; k < packed_length(n); k += 4)
            for (uint32_t j = k; j < k + 4; ++j) {
                int dr = r - int(c[j] >> 16 & 255), dg = g - int(c[j] >> 8 & 255),
                    db = b - int(c[j] & 255);
                uint32_t key = uint32_t(dr * dr + dg * dg + db * db) << 8 | c[j] >> 24;
                best = key < best ? key : best;
            }
        return static_cast<uint8_t>(best);
    }

    int nearest_to_all(const uint32_t* c, uint32_t n, std::array<int, 3> lo, int side) const;

    uint32_t make_leaf(uint32_t at);
    uint32_t make_cell(uint32_t at);
    uint32_t make_region(uint32_t at);

    Pick pick_;
    bool plain_;
    uint32_t entry_count_ = 0;
    Columns columns_;
    std::vector<uint32_t> packed_;
    std::vector<uint8_t> answers_;
    std::vector<uint32_t> leaf_, cell_, region_start_;
    std::vector<uint16_t> region_count_;
};

} // namespace tool
