// Whole-layer transparent copies and masks. The portable form takes 16 bytes a step; on x86-64
// processors with AVX2 a second form, chosen once at the first call, takes 32 bytes a step; with
// AVX-512 (byte masks), the transparent copy stores the source's non-zero bytes under a mask and
// never reads the destination, so it moves what a plain memory copy moves.
#include "lib/draw/row_ops.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace korvex::draw {

namespace {

// By reference: 32-byte vectors passed by value would need the AVX calling convention.
template <class V> inline __attribute__((always_inline)) void load(V& v, const uint8_t* p) {
    std::memcpy(&v, p, sizeof(V));
}

template <class V> inline __attribute__((always_inline)) void store(uint8_t* p, const V& v) {
    std::memcpy(p, &v, sizeof(V));
}

template <class V, int UNROLL>
inline __attribute__((always_inline)) void copy_nonzero_wide(uint8_t* d, const uint8_t* s,
                                                             size_t n) {
    constexpr size_t STEP = sizeof(V) * UNROLL;
    size_t i = 0;
    for (; i + STEP <= n; i += STEP)
        for (int k = 0; k < UNROLL; ++k) {
            size_t at = i + k * sizeof(V);
            V vs, vd;
            load(vs, s + at);
            load(vd, d + at);
            vd = (vd & (V)(vs == 0)) | vs;
            store(d + at, vd);
        }
    copy_nonzero(d + i, s + i, n - i);
}

template <class V, int UNROLL>
inline __attribute__((always_inline)) void mask_nonzero_wide(uint8_t* d, const uint8_t* s, size_t n,
                                                             uint8_t on, uint8_t off) {
    constexpr size_t STEP = sizeof(V) * UNROLL;
    V von, voff;
    std::memset(&von, on, sizeof(V));
    std::memset(&voff, off, sizeof(V));
    size_t i = 0;
    for (; i + STEP <= n; i += STEP)
        for (int k = 0; k < UNROLL; ++k) {
            size_t at = i + k * sizeof(V);
            V vs;
            load(vs, s + at);
            V zero = (V)(vs == 0);
            V vd = (voff & zero) | (von & ~zero);
            store(d + at, vd);
        }
    for (; i < n; ++i) d[i] = s[i] != 0 ? on : off;
}

void copy_rows_16(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, size_t n, int h) {
    for (; h > 0; --h, d += d_stride, s += s_stride) copy_bytes(d, s, n);
}

void copy_nonzero_16(uint8_t* d, const uint8_t* s, size_t n) {
    copy_nonzero_wide<Bytes16, 4>(d, s, n);
}
void mask_nonzero_16(uint8_t* d, const uint8_t* s, size_t n, uint8_t on, uint8_t off) {
    mask_nonzero_wide<Bytes16, 4>(d, s, n, on, off);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORVEX_DRAW_AVX2 1
using Bytes32 = uint8_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void copy_nonzero_32(uint8_t* d, const uint8_t* s, size_t n) {
    copy_nonzero_wide<Bytes32, 2>(d, s, n);
}
__attribute__((target("avx2"))) void mask_nonzero_32(uint8_t* d, const uint8_t* s, size_t n,
                                                     uint8_t on, uint8_t off) {
    mask_nonzero_wide<Bytes32, 2>(d, s, n, on, off);
}

// Rows of 32 bytes or more: 32-byte steps and a last one that overlaps the step before.
__attribute__((target("avx2"))) void copy_rows_32(uint8_t* d, size_t d_stride, const uint8_t* s,
                                                  size_t s_stride, size_t n, int h) {
    if (n < 32) return copy_rows_16(d, d_stride, s, s_stride, n, h);
    if (n <= 64) { // two steps a row, the second overlapping the first: no loop within the row
        for (; h > 0; --h, d += d_stride, s += s_stride) {
            Bytes32 first, last;
            load(first, s);
            load(last, s + n - 32);
            store(d, first);
            store(d + n - 32, last);
        }
        return;
    }
    for (; h > 0; --h, d += d_stride, s += s_stride) {
        Bytes32 v, last;
        load(last, s + n - 32);
        for (size_t i = 0; i + 32 < n; i += 32) {
            load(v, s + i);
            store(d + i, v);
            keep_loop(d + i);
        }
        store(d + n - 32, last);
    }
}

// Rows of 33 bytes or more in 64-byte steps: up to 64, one masked step a row (a row that crosses
// a cache line then costs one split store, not one and another); beyond, whole steps and a last
// one that overlaps the step before.
__attribute__((target("avx512bw,avx512vl"))) void
copy_rows_64(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, size_t n, int h) {
    if (n <= 64) {
        __mmask64 mask = ~__mmask64{0} >> (64 - n);
        for (; h > 0; --h, d += d_stride, s += s_stride)
            _mm512_mask_storeu_epi8(d, mask, _mm512_maskz_loadu_epi8(mask, s));
        return;
    }
    for (; h > 0; --h, d += d_stride, s += s_stride) {
        __m512i last = _mm512_loadu_si512(s + n - 64);
        for (size_t i = 0; i + 64 < n; i += 64) {
            _mm512_storeu_si512(d + i, _mm512_loadu_si512(s + i));
            keep_loop(d + i);
        }
        _mm512_storeu_si512(d + n - 64, last);
    }
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// 64 bytes a step: each store writes only the bytes whose source is not 0 (the others are not
// touched, as the portable form leaves them), then the rest as the 32-byte form does.
__attribute__((target("avx512bw,avx512vl"))) void copy_nonzero_masked(uint8_t* d, const uint8_t* s,
                                                                      size_t n) {
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        __m512i v = _mm512_loadu_si512(s + i);
        _mm512_mask_storeu_epi8(d + i, _mm512_test_epi8_mask(v, v), v);
    }
    copy_nonzero_32(d + i, s + i, n - i);
}

bool has_byte_masks() {
    static const bool yes =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    return yes;
}
#endif

bool portable_only = false;

} // namespace

void copy_nonzero_long(uint8_t* d, const uint8_t* s, size_t n) {
#ifdef KORVEX_DRAW_AVX2
    if (!portable_only && has_byte_masks()) return copy_nonzero_masked(d, s, n);
    if (!portable_only && has_avx2()) return copy_nonzero_32(d, s, n);
#endif
    copy_nonzero_16(d, s, n);
}

void mask_nonzero_long(uint8_t* d, const uint8_t* s, size_t n, uint8_t on, uint8_t off) {
#ifdef KORVEX_DRAW_AVX2
    if (!portable_only && has_avx2()) return mask_nonzero_32(d, s, n, on, off);
#endif
    mask_nonzero_16(d, s, n, on, off);
}

void copy_rows(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, size_t n, int h) {
#ifdef KORVEX_DRAW_AVX2
    if (!portable_only && n > 32 && has_byte_masks())
        return copy_rows_64(d, d_stride, s, s_stride, n, h);
    if (!portable_only && has_avx2()) return copy_rows_32(d, d_stride, s, s_stride, n, h);
#endif
    copy_rows_16(d, d_stride, s, s_stride, n, h);
}

bool wide_steps() {
#ifdef KORVEX_DRAW_AVX2
    return !portable_only && has_avx2();
#else
    return false;
#endif
}

void long_rows_portable(bool portable) {
    portable_only = portable;
}

} // namespace korvex::draw
