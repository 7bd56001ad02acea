// The portable form looks up four pixels at a time, loads before stores, so that the lookups do
// not wait on stores that might alias the table. On x86-64 processors with AVX-512 VBMI a second
// form, chosen once, keeps the whole 256-byte row in four registers and looks up 64 pixels with
// two two-register byte permutes, the top bit of each pixel choosing between them; the row's
// last bytes go through masked loads and stores, which touch nothing outside the row.
#include "lib/blend/row_blender.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVEX_BLEND_VBMI 1
#endif

namespace korvex {

namespace {

void blend_rows_portable(const uint8_t* t, uint8_t* p, size_t stride, size_t n, int h) {
    for (; h > 0; --h, p += stride) {
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint8_t a = t[p[i]], b = t[p[i + 1]], c = t[p[i + 2]], d = t[p[i + 3]];
            p[i] = a, p[i + 1] = b, p[i + 2] = c, p[i + 3] = d;
        }
        for (; i < n; ++i) p[i] = t[p[i]];
    }
}

#ifdef KORVEX_BLEND_VBMI
#define KORVEX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

KORVEX_VBMI inline __m512i look_up(__m512i d, __m512i t0, __m512i t1, __m512i t2, __m512i t3) {
    __m512i low = _mm512_permutex2var_epi8(t0, d, t1);  // rows 0-127 by the low 7 bits
    __m512i high = _mm512_permutex2var_epi8(t2, d, t3); // rows 128-255
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(d), low, high);
}

KORVEX_VBMI void blend_rows_vbmi(const uint8_t* t, uint8_t* p, size_t stride, size_t n, int h) {
    __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 64);
    __m512i t2 = _mm512_loadu_si512(t + 128), t3 = _mm512_loadu_si512(t + 192);
    size_t whole = n & ~size_t{63};
    __mmask64 tail = (n & 63) ? (~0ull >> (64 - (n & 63))) : 0;
    for (; h > 0; --h, p += stride) {
        for (size_t i = 0; i < whole; i += 64) {
            __m512i d = _mm512_loadu_si512(p + i);
            _mm512_storeu_si512(p + i, look_up(d, t0, t1, t2, t3));
        }
        if (tail) {
            __m512i d = _mm512_maskz_loadu_epi8(tail, p + whole);
            _mm512_mask_storeu_epi8(p + whole, tail, look_up(d, t0, t1, t2, t3));
        }
    }
}

bool has_vbmi() {
    static const bool yes = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return yes;
}
#endif

} // namespace

bool blend_portable_only = false;

void blend_rows(const uint8_t* table_row, uint8_t* pixels, size_t stride, size_t count, int h) {
    if (count == 0 || h <= 0) return;
#ifdef KORVEX_BLEND_VBMI
    if (!blend_portable_only && has_vbmi())
        return blend_rows_vbmi(table_row, pixels, stride, count, h);
#endif
    blend_rows_portable(table_row, pixels, stride, count, h);
}

void blend_row(const uint8_t* table_row, uint8_t* pixels, size_t count) {
    blend_rows(table_row, pixels, 0, count, 1);
}

void row_blender_portable(bool portable) {
    blend_portable_only = portable;
}

} // namespace korvex
