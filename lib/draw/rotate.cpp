// Rotated sprites by inverse mapping: every pixel of the block's own rectangle at (x, y) looks
// up the block pixel that lands on it, in fixed point with 8 fraction bits, turning about the
// block's pixel (w / 2, h / 2). Sines and cosines come from COS_TABLE. Only the rows and columns
// inside the clip box are visited; the arithmetic is 64-bit, the same as 32-bit wherever that
// does not overflow (blocks of thousands of rows at tiny scales would). Where every position of
// the rectangle fits in 32 bits and 16 or more columns are visited, processors with AVX2 take eight
// columns a step: a masked gather reads the four bytes that end at each block pixel (the block's
// 4-byte header keeps every read inside the block), and the eight results are merged into the row
// as one 8-byte write. With AVX-512 the same takes sixteen columns a step, storing only the pixels
// drawn.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/draw/sprite_block.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVEX_ROTATE_AVX2 1
#endif

using namespace korvex;
using namespace korvex::draw;

namespace {

// One row's columns first .. last, the block position (U, V) at the first one, one pixel at a
// time.
inline void row_plain(uint8_t* line, int64_t first, int64_t last, int64_t U, int64_t V, int64_t C,
                      int64_t S, const Block& b, uint64_t u_limit, uint64_t v_limit,
                      int transparent) {
    for (int64_t i = first; i <= last; ++i, U += C, V += S) {
        if (static_cast<uint64_t>(U) >= u_limit || static_cast<uint64_t>(V) >= v_limit) continue;
        uint8_t p = b.pixels[(V >> 8) * b.width + (U >> 8)];
        // Arithmetic rather than a branch: colour 0 comes and goes without a pattern.
        uint8_t keep = static_cast<uint8_t>(-static_cast<int>((p == 0) & transparent));
        line[i] = static_cast<uint8_t>((p & ~keep) | (line[i] & keep));
    }
}

#ifdef KORVEX_ROTATE_AVX2
// Eight columns a step while eight remain, 32-bit positions; the rest as row_plain.
__attribute__((target("avx2"), always_inline)) inline void
row_wide(uint8_t* line, int64_t first, int64_t last, int64_t U, int64_t V, int64_t C, int64_t S,
         const Block& b, uint64_t u_limit, uint64_t v_limit, int transparent) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i c8 = _mm256_set1_epi32(static_cast<int32_t>(8 * C));
    const __m256i s8 = _mm256_set1_epi32(static_cast<int32_t>(8 * S));
    const __m256i ulim = _mm256_set1_epi32(static_cast<int32_t>(u_limit));
    const __m256i vlim = _mm256_set1_epi32(static_cast<int32_t>(v_limit));
    const __m256i width = _mm256_set1_epi32(b.width);
    const __m256i minus1 = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
    // Byte 3 of each 32-bit lane to the lane's low bytes, then the two halves side by side.
    const __m256i top_bytes =
        _mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, 7, 11, 15,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    const int* base = reinterpret_cast<const int*>(b.pixels - 3);
    __m256i u =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(U)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(C))));
    __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(V)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(S))));
    int64_t i = first;
    for (; i + 7 <= last; i += 8) {
        __m256i inside = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(u, minus1), _mm256_cmpgt_epi32(ulim, u)),
            _mm256_and_si256(_mm256_cmpgt_epi32(v, minus1), _mm256_cmpgt_epi32(vlim, v)));
        if (!_mm256_testz_si256(inside, inside)) {
            __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 8), width),
                                          _mm256_srai_epi32(u, 8));
            __m256i got = _mm256_mask_i32gather_epi32(zero, base, at, inside, 1);
            __m256i write = inside;
            if (transparent)
                write = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(got, 24), zero),
                                            write);
            uint64_t pixels = static_cast<uint64_t>(_mm256_extract_epi64(
                _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(got, top_bytes), halves), 0));
            uint64_t mask = static_cast<uint64_t>(_mm256_extract_epi64(
                _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(write, top_bytes), halves), 0));
            uint64_t old;
            std::memcpy(&old, line + i, 8);
            old = (old & ~mask) | (pixels & mask);
            std::memcpy(line + i, &old, 8);
        }
        u = _mm256_add_epi32(u, c8);
        v = _mm256_add_epi32(v, s8);
    }
    row_plain(line, i, last, U + (i - first) * C, V + (i - first) * S, C, S, b, u_limit, v_limit,
              transparent);
}

// Sixteen columns a step where the processor has 64-byte vectors with byte masks: the same
// positions and reads, and a masked store that writes only the pixels drawn.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void
row_masked(uint8_t* line, int64_t first, int64_t last, int64_t U, int64_t V, int64_t C, int64_t S,
           const Block& b, uint64_t u_limit, uint64_t v_limit, int transparent) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i c16 = _mm512_set1_epi32(static_cast<int32_t>(16 * C));
    const __m512i s16 = _mm512_set1_epi32(static_cast<int32_t>(16 * S));
    const __m512i ulim = _mm512_set1_epi32(static_cast<int32_t>(u_limit));
    const __m512i vlim = _mm512_set1_epi32(static_cast<int32_t>(v_limit));
    const __m512i width = _mm512_set1_epi32(b.width);
    const int* base = reinterpret_cast<const int*>(b.pixels - 3);
    const __mmask16 ALL = 0xFFFF; // the unmasked forms leave GCC warning of undefined lanes
    __m512i u = _mm512_add_epi32(
        _mm512_set1_epi32(static_cast<int32_t>(U)),
        _mm512_maskz_mullo_epi32(ALL, lanes, _mm512_set1_epi32(static_cast<int32_t>(C))));
    __m512i v = _mm512_add_epi32(
        _mm512_set1_epi32(static_cast<int32_t>(V)),
        _mm512_maskz_mullo_epi32(ALL, lanes, _mm512_set1_epi32(static_cast<int32_t>(S))));
    int64_t i = first;
    for (; i + 15 <= last; i += 16) {
        // Unsigned: a negative position is out as well.
        __mmask16 inside = _mm512_cmplt_epu32_mask(u, ulim) & _mm512_cmplt_epu32_mask(v, vlim);
        if (inside) {
            __m512i at = _mm512_add_epi32(
                _mm512_maskz_mullo_epi32(ALL, _mm512_maskz_srai_epi32(ALL, v, 8), width),
                _mm512_maskz_srai_epi32(ALL, u, 8));
            __m512i got = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, at, base, 1);
            __m128i pixels = _mm512_maskz_cvtepi32_epi8(ALL, _mm512_maskz_srli_epi32(ALL, got, 24));
            __mmask16 write = inside;
            if (transparent) write &= _mm_test_epi8_mask(pixels, pixels);
            _mm_mask_storeu_epi8(line + i, write, pixels);
        }
        u = _mm512_add_epi32(u, c16);
        v = _mm512_add_epi32(v, s16);
    }
    row_wide(line, i, last, U + (i - first) * C, V + (i - first) * S, C, S, b, u_limit, v_limit,
             transparent);
}

// Not on Windows, where GCC cannot align the stack for the 64-byte vectors it may spill.
bool has_masks() {
#ifdef _WIN32
    return false;
#endif
    static const bool yes = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return yes;
}
#endif

#ifdef KORVEX_ROTATE_AVX2
// The visited rows in one of the forms above, inlined in the loop over the rows so that what
// every row shares (the lane offsets, the limits) is worked out once.
struct Rows {
    uint8_t* pixels;
    int x, y;
    Span rows, cols;
    int64_t U0, V0, C, S;
    uint64_t u_limit, v_limit;
    int transparent;
};

__attribute__((target("avx2"))) void rows_wide(const Rows& r, const Block& b) {
    for (int64_t j = r.rows.first; j <= r.rows.last; ++j)
        row_wide(r.pixels + LAYER_WIDTH * (r.y + j) + r.x, r.cols.first, r.cols.last,
                 r.U0 - j * r.S + r.cols.first * r.C, r.V0 + j * r.C + r.cols.first * r.S, r.C, r.S,
                 b, r.u_limit, r.v_limit, r.transparent);
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void rows_masked(const Rows& r,
                                                                      const Block& b) {
    for (int64_t j = r.rows.first; j <= r.rows.last; ++j)
        row_masked(r.pixels + LAYER_WIDTH * (r.y + j) + r.x, r.cols.first, r.cols.last,
                   r.U0 - j * r.S + r.cols.first * r.C, r.V0 + j * r.C + r.cols.first * r.S, r.C,
                   r.S, b, r.u_limit, r.v_limit, r.transparent);
}
#endif

#ifdef KORVEX_ROTATE_AVX2
// Whether every value the eight-lane loop works out fits in 32 bits: the positions over the
// visited rectangle (linear in i and j, so largest at its corners) with a step of sixteen
// columns past it, the limits, and the block's size.
bool fits_32_bits(int64_t U0, int64_t V0, int64_t C, int64_t S, const Span& rows, const Span& cols,
                  uint64_t u_limit, uint64_t v_limit) {
    constexpr int64_t LIMIT = INT32_MAX;
    if (u_limit > static_cast<uint64_t>(LIMIT) || v_limit > static_cast<uint64_t>(LIMIT))
        return false;
    if (16 * std::max(std::abs(C), std::abs(S)) > LIMIT) return false;
    for (int64_t j : {rows.first, rows.last})
        for (int64_t i : {cols.first, cols.last + 16}) {
            int64_t U = U0 - j * S + i * C, V = V0 + j * C + i * S;
            if (std::abs(U) > LIMIT || std::abs(V) > LIMIT) return false;
        }
    return true;
}
#endif

} // namespace

extern "C" KORVEX_API void sprite_put_rotated(int16_t layer, int16_t x, int16_t y,
                                              const void* block, int16_t angle, uint16_t scale) {
    uint8_t* pixels = layer_map(layer);
    Block b = block_read(block);
    if (scale == 0 || b.width == 0 || b.height == 0) return;
    int w = b.width, h = b.height, hw = w >> 1, hh = h >> 1;
    int64_t C = COS_TABLE[angle & 0xFF] * 100 / scale;
    int64_t S = COS_TABLE[(angle + 64) & 0xFF] * 100 / scale;
    int64_t U0 = 256LL * hw - hw * C + hh * S;
    int64_t V0 = 256LL * hh - hh * C - hw * S;
    int transparent = state.draw.solid_mode == 0;
    Bounds box = clip_bounds();
    Span rows = span_within(y, h, box.y1, box.y2);
    Span cols = span_within(x, w, box.x1, box.x2);
    if (cols.empty()) return;
    uint64_t u_limit = 256ull * static_cast<uint64_t>(w),
             v_limit = 256ull * static_cast<uint64_t>(h);
#ifdef KORVEX_ROTATE_AVX2
    // From 16 columns on: on rows of 8 the gathers cost more than the plain loop (8 x 8 sprite:
    // about 0.51 of the peer's time with them, 0.44 without).
    bool wide = wide_steps() && cols.last - cols.first >= 15 && !rows.empty() &&
                fits_32_bits(U0, V0, C, S, rows, cols, u_limit, v_limit);
    bool masks = wide && has_masks();
#endif
#ifdef KORVEX_ROTATE_AVX2
    if (wide) {
        Rows r{pixels, x, y, rows, cols, U0, V0, C, S, u_limit, v_limit, transparent};
        masks ? rows_masked(r, b) : rows_wide(r, b);
        return;
    }
#endif
    for (int64_t j = rows.first; j <= rows.last; ++j) {
        int64_t U = U0 - j * S + cols.first * C, V = V0 + j * C + cols.first * S;
        uint8_t* line = pixels + LAYER_WIDTH * (y + j) + x;
        row_plain(line, cols.first, cols.last, U, V, C, S, b, u_limit, v_limit, transparent);
    }
}
