#include "platform/common/screen_pixels.h"

#include <array>
#include <cstring>

// Not on Windows: GCC there cannot align the stack for 64-byte vectors it spills.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define KORVEX_SCREEN_VBMI 1
#endif

namespace korvex::platform {

namespace {

constexpr std::array<uint8_t, 64> LEVELS = [] {
    std::array<uint8_t, 64> t{};
    for (unsigned v = 0; v < 64; ++v) t[v] = dac_level_8bit(static_cast<uint8_t>(v));
    return t;
}();

bool portable_only = false;

#ifdef KORVEX_SCREEN_VBMI
// 64 pixels a step with byte permutes: the palette is split into its blue, green and red bytes
// (256 each), and each is looked up 128 entries at a time by the index's low 7 bits, its top
// bit choosing the half. Interleaving the three with alpha works within 128-bit lanes, so the
// indices are first put in the order that makes the four stores of a step come out in pixel
// order.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
screen_to_argb_vbmi(const uint8_t* screen, const uint32_t palette[256], uint8_t* row,
                    size_t pitch_bytes) {
    alignas(64) uint8_t planes[3][256];
    for (int i = 0; i < 256; ++i) {
        planes[0][i] = static_cast<uint8_t>(palette[i]);
        planes[1][i] = static_cast<uint8_t>(palette[i] >> 8);
        planes[2][i] = static_cast<uint8_t>(palette[i] >> 16);
    }
    __m512i quarter[3][4]; // entries 0-63, 64-127, 128-191, 192-255 of each plane
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 4; ++q) quarter[p][q] = _mm512_load_si512(planes[p] + 64 * q);
    // Position 16k + 4q + j of a step takes pixel 16q + 4k + j.
    alignas(64) uint8_t order[64];
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < 4; ++q)
            for (int j = 0; j < 4; ++j)
                order[16 * k + 4 * q + j] = static_cast<uint8_t>(16 * q + 4 * k + j);
    const __m512i reorder = _mm512_load_si512(order);
    const __m512i alpha = _mm512_set1_epi8(static_cast<char>(palette[0] >> 24));
    for (int y = 0; y < SCREEN_HEIGHT; ++y, row += pitch_bytes, screen += SCREEN_WIDTH) {
        for (int x = 0; x < SCREEN_WIDTH; x += 64) {
            __m512i idx = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, reorder,
                                                        _mm512_loadu_si512(screen + x));
            __mmask64 top = _mm512_movepi8_mask(idx);
            __m512i c[3];
            for (int p = 0; p < 3; ++p) {
                __m512i first = _mm512_permutex2var_epi8(quarter[p][0], idx, quarter[p][1]);
                __m512i second = _mm512_permutex2var_epi8(quarter[p][2], idx, quarter[p][3]);
                c[p] = _mm512_mask_blend_epi8(top, first, second);
            }
            __m512i bg_lo = _mm512_unpacklo_epi8(c[0], c[1]),
                    bg_hi = _mm512_unpackhi_epi8(c[0], c[1]);
            __m512i ra_lo = _mm512_unpacklo_epi8(c[2], alpha),
                    ra_hi = _mm512_unpackhi_epi8(c[2], alpha);
            auto* out = row + 4 * x;
            _mm512_storeu_si512(out, _mm512_unpacklo_epi16(bg_lo, ra_lo));
            _mm512_storeu_si512(out + 64, _mm512_unpackhi_epi16(bg_lo, ra_lo));
            _mm512_storeu_si512(out + 128, _mm512_unpacklo_epi16(bg_hi, ra_hi));
            _mm512_storeu_si512(out + 192, _mm512_unpackhi_epi16(bg_hi, ra_hi));
        }
    }
}

bool has_vbmi() {
    static const bool yes = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return yes;
}

// Every palette entry has the same alpha, so a whole step can carry it.
bool one_alpha(const uint32_t palette[256]) {
    uint32_t a = palette[0] & 0xFF000000u, differ = 0;
    for (int i = 1; i < 256; ++i) differ |= (palette[i] & 0xFF000000u) ^ a;
    return differ == 0;
}
#endif

} // namespace

void palette_to_argb(const uint8_t dac[768], uint32_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        uint32_t r = LEVELS[dac[3 * i] & 0x3F];
        uint32_t g = LEVELS[dac[3 * i + 1] & 0x3F];
        uint32_t b = LEVELS[dac[3 * i + 2] & 0x3F];
        out[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

static void screen_to_argb_portable(const uint8_t* screen, const uint32_t palette[256],
                                    void* pixels, size_t pitch_bytes) {
    auto* row = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y, row += pitch_bytes, screen += SCREEN_WIDTH) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        // A store through out may change screen bytes as far as the compiler knows; taking
        // eight lookups before their stores lets the loads overlap.
        for (int x = 0; x < SCREEN_WIDTH; x += 8) {
            const uint8_t* in = screen + x;
            uint32_t p0 = palette[in[0]], p1 = palette[in[1]], p2 = palette[in[2]],
                     p3 = palette[in[3]], p4 = palette[in[4]], p5 = palette[in[5]],
                     p6 = palette[in[6]], p7 = palette[in[7]];
            out[x + 0] = p0, out[x + 1] = p1, out[x + 2] = p2, out[x + 3] = p3;
            out[x + 4] = p4, out[x + 5] = p5, out[x + 6] = p6, out[x + 7] = p7;
        }
    }
}

void screen_to_argb(const uint8_t* screen, const uint32_t palette[256], void* pixels,
                    size_t pitch_bytes) {
#ifdef KORVEX_SCREEN_VBMI
    if (!portable_only && has_vbmi() && one_alpha(palette))
        return screen_to_argb_vbmi(screen, palette, static_cast<uint8_t*>(pixels), pitch_bytes);
#endif
    screen_to_argb_portable(screen, palette, pixels, pitch_bytes);
}

void screen_pixels_portable(bool portable) {
    portable_only = portable;
}

} // namespace korvex::platform
