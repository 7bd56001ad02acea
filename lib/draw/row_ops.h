// Runs of bytes moved with colour 0 left out, and the two-colour mask, sixteen bytes a step for
// the short rows of sprites and blocks; whole layers go through the forms in row_ops.cpp, which
// take 32 bytes a step where the processor has the instructions for it. A step writes back the
// destination bytes it keeps, unchanged, which no reader can tell from not writing them; that
// lets a whole step run without a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvex::draw {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// 0xFF in every byte of v that is not 0, 0 in the others: exact, no carry crosses a byte.
template <class W> inline W nonzero_bytes(W v) {
    constexpr W low7 = static_cast<W>(0x7F7F7F7F7F7F7F7Full), high = static_cast<W>(~low7);
    return static_cast<W>(((((v & low7) + low7) | v) & high) >> 7) * 0xFF;
}

template <class W> inline void copy_nonzero_word(uint8_t* d, const uint8_t* s) {
    W vs, vd;
    std::memcpy(&vs, s, sizeof(W));
    std::memcpy(&vd, d, sizeof(W));
    W keep = static_cast<W>(~nonzero_bytes(vs));
    vd = static_cast<W>((vd & keep) | vs);
    std::memcpy(d, &vd, sizeof(W));
}

// d[i] = s[i] wherever s[i] is not 0.
inline void copy_nonzero(uint8_t* d, const uint8_t* s, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes16 vs, vd;
        std::memcpy(&vs, s + i, 16);
        std::memcpy(&vd, d + i, 16);
        vd = (vd & (Bytes16)(vs == 0)) | vs;
        std::memcpy(d + i, &vd, 16);
    }
    if (i + 8 <= n) copy_nonzero_word<uint64_t>(d + i, s + i), i += 8;
    if (i + 4 <= n) copy_nonzero_word<uint32_t>(d + i, s + i), i += 4;
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = s[i];
}

// Short rows: a call to memset or memcpy costs more than the row (GCC turns a plain loop into one
// or into rep stos/movs). From 16 bytes on, 16-byte steps and a last step that overlaps the one
// before; below, two overlapping words of the widest size that fits. Each byte is written once or
// twice with the same value, which no reader can tell apart.
// Keeps GCC from seeing a memset or memcpy in the loops below (an empty statement that it may
// not move or drop).
inline void keep_loop(const void* p) {
    __asm__("" : : "r"(p));
}

template <class W> inline void splat_word(uint8_t* d, uint8_t c, size_t n) {
    W v = static_cast<W>(0x0101010101010101ull * c);
    std::memcpy(d, &v, sizeof(W));
    std::memcpy(d + n - sizeof(W), &v, sizeof(W));
}

template <class W> inline void copy_word(uint8_t* d, const uint8_t* s, size_t n) {
    W a, b;
    std::memcpy(&a, s, sizeof(W));
    std::memcpy(&b, s + n - sizeof(W), sizeof(W));
    std::memcpy(d, &a, sizeof(W));
    std::memcpy(d + n - sizeof(W), &b, sizeof(W));
}

// d[i] = c.
inline void fill_bytes(uint8_t* d, uint8_t c, size_t n) {
    if (n >= 16) {
        if (n > 256) {
            std::memset(d, c, n);
            return;
        }
        Bytes16 v = Bytes16{} + c;
        for (size_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(d + i, &v, 16);
            keep_loop(d + i);
        }
        std::memcpy(d + n - 16, &v, 16);
    } else if (n >= 8) {
        splat_word<uint64_t>(d, c, n);
    } else if (n >= 4) {
        splat_word<uint32_t>(d, c, n);
    } else if (n >= 2) {
        splat_word<uint16_t>(d, c, n);
    } else if (n == 1) {
        *d = c;
    }
}

// d[i] = s[i], the two rows apart.
inline void copy_bytes(uint8_t* d, const uint8_t* s, size_t n) {
    if (n >= 16) {
        if (n > 256) {
            std::memcpy(d, s, n);
            return;
        }
        Bytes16 last;
        std::memcpy(&last, s + n - 16, 16);
        for (size_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(d + i, s + i, 16);
            keep_loop(d + i);
        }
        std::memcpy(d + n - 16, &last, 16);
    } else if (n >= 8) {
        copy_word<uint64_t>(d, s, n);
    } else if (n >= 4) {
        copy_word<uint32_t>(d, s, n);
    } else if (n >= 2) {
        copy_word<uint16_t>(d, s, n);
    } else if (n == 1) {
        *d = *s;
    }
}

// The same over the 64,000 bytes of a layer (or half of one), and the mask: d[i] = on where
// s[i] is not 0, off where it is 0.
void copy_nonzero_long(uint8_t* d, const uint8_t* s, size_t n);
void mask_nonzero_long(uint8_t* d, const uint8_t* s, size_t n, uint8_t on, uint8_t off);
// Whether those take the widest steps the processor offers (the default) or the portable ones:
// lets the tests compare both forms on any machine.
void long_rows_portable(bool portable);
// Whether those wider forms are taken: the processor has AVX2 and the portable forms are not
// asked for. Other files' AVX2 loops (rotation) follow the same choice.
bool wide_steps();

// h rows of n bytes (n <= 320) from s to d, each a stride further on: copy_bytes for each, in
// 32-byte steps where the processor has them.
void copy_rows(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, size_t n, int h);

} // namespace korvex::draw
