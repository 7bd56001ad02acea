// Source colour 0 leaves the destination, every other colour c over b becomes
// table[(c - FIRST) * 256 + b]: the loop that the whole-layer pass and transparent sprite rows
// share, for maps that cover every colour but perhaps 0 (FIRST is the map's first colour, 0 or 1).
//
// The plain loop tests each pixel (a branch that a sprite's repeated runs of 0 make
// predictable); the word loops skip eight or four source bytes that are all 0 with one test.
// With SSE2 the whole-layer pass and wide sprite rows take sixteen pixels a step, reading the
// step's source and background before writing, which gives the same pixels as the plain loop
// whenever the sprite's bytes do not lie in the destination row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define KORVEX_BLEND_SSE2 1
#endif

namespace korvex {

// The tests' switch to the plain loops (row_blender.cpp owns it).
extern bool blend_portable_only;

template <unsigned FIRST>
__attribute__((always_inline)) inline void
blend_nonzero_plain(const uint8_t* table, const uint8_t* from, uint8_t* to, size_t count) {
    size_t i = 0;
    auto one = [&](size_t k) {
        if (unsigned c = from[k]) to[k] = table[(c - FIRST) << 8 | to[k]];
    };
    for (; i + 4 <= count; i += 4) one(i), one(i + 1), one(i + 2), one(i + 3);
    for (; i < count; ++i) one(i);
}

// Narrow sprite rows, or the portable form: eight and then four source bytes that are all 0 (a
// sprite's transparent edges) skipped with one test.
template <unsigned FIRST>
__attribute__((always_inline)) inline void
blend_nonzero_words(const uint8_t* table, const uint8_t* from, uint8_t* to, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t w;
        std::memcpy(&w, from + i, 8);
        if (w) blend_nonzero_plain<FIRST>(table, from + i, to + i, 8);
    }
    if (i + 4 <= count) {
        uint32_t w;
        std::memcpy(&w, from + i, 4);
        if (w) blend_nonzero_plain<FIRST>(table, from + i, to + i, 4);
        i += 4;
    }
    blend_nonzero_plain<FIRST>(table, from + i, to + i, count - i);
}

#ifdef KORVEX_BLEND_SSE2
// A sixteen-pixel step's source, with a bit set for each of its pixels that is colour 0.
__attribute__((always_inline)) inline __m128i step_source(const uint8_t* from, unsigned& zero) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_setzero_si128())));
    return s;
}

// The step's table positions, one a pixel: its background low, its colour high.
__attribute__((always_inline)) inline void step_positions(__m128i s, const uint8_t* to,
                                                          uint16_t at[16]) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(d, s));
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 8), _mm_unpackhi_epi8(d, s));
}

// The whole-layer pass: sixteen pixels a step, a step whose source is all 0 skipped, one with
// some 0 pixel by pixel; a step with no 0 takes its table positions from two byte interleaves
// (background low, colour high) and does sixteen independent lookups with no branch.
template <unsigned FIRST>
inline void blend_nonzero_sse2(const uint8_t* table, const uint8_t* from, uint8_t* to,
                               size_t count) {
    alignas(16) uint16_t at[16];
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        unsigned zero;
        __m128i s = step_source(from + i, zero);
        if (zero == 0xFFFF) continue;
        if (zero != 0) {
            blend_nonzero_plain<FIRST>(table, from + i, to + i, 16);
            continue;
        }
        step_positions(s, to + i, at);
        for (int k = 0; k < 16; ++k) to[i + k] = table[at[k] - FIRST * 256];
    }
    blend_nonzero_words<FIRST>(table, from + i, to + i, count - i);
}

// The sprite rows' form: sixteen pixels a step, a step whose source is all 0 skipped; in the
// others each pixel is tested on a bit of the step's mask and its table position read from the
// interleaves, one branch and two loads for a drawn pixel.
template <unsigned FIRST>
inline void blend_nonzero_masked(const uint8_t* table, const uint8_t* from, uint8_t* to,
                                 size_t count) {
    alignas(16) uint16_t at[16];
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        unsigned zero;
        __m128i s = step_source(from + i, zero);
        unsigned drawn = ~zero & 0xFFFF;
        if (!drawn) continue;
        step_positions(s, to + i, at);
        // The positions read back from memory: taken out of the register instead (what the
        // compiler picks), each costs two operations more.
        const uint16_t* position = at;
        asm("" : "+r"(position) : "m"(at));
        uint8_t* row = to + i;
        for (int k = 0; k < 16; ++k)
            if (drawn >> k & 1) row[k] = table[position[k] - FIRST * 256];
    }
    blend_nonzero_words<FIRST>(table, from + i, to + i, count - i);
}
#endif

template <unsigned FIRST>
inline void blend_nonzero(const uint8_t* table, const uint8_t* from, uint8_t* to, size_t count) {
#ifdef KORVEX_BLEND_SSE2
    if (count >= 16 && !blend_portable_only)
        return blend_nonzero_sse2<FIRST>(table, from, to, count);
#endif
    blend_nonzero_words<FIRST>(table, from, to, count);
}

} // namespace korvex
