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

// One step of 4, 8 or 16 bytes: the destination's byte kept where the source's is 0. The
// compare of a vector with 0 gives all ones exactly in the bytes that are 0.
template <class V> inline V nonzero_merged(const uint8_t* d, const uint8_t* s) {
    V vs, vd;
    std::memcpy(&vs, s, sizeof(V));
    std::memcpy(&vd, d, sizeof(V));
    return (vd & (V)(vs == 0)) | vs;
}
template <class V> inline void copy_nonzero_step(uint8_t* d, const uint8_t* s) {
    V v = nonzero_merged<V>(d, s);
    std::memcpy(d, &v, sizeof(V));
}
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Bytes4 = uint8_t __attribute__((vector_size(4)));

// Two steps of V over n bytes, sizeof(V) <= n <= 2 * sizeof(V), the second overlapping the
// first. Both are merged from the destination as it was before either is stored (reading back
// a part of a store just made would stall the processor's store forwarding), and the bytes they
// share come out the same from both.
template <class V> inline void copy_nonzero_pair(uint8_t* d, const uint8_t* s, size_t n) {
    V first = nonzero_merged<V>(d, s);
    V last = nonzero_merged<V>(d + n - sizeof(V), s + n - sizeof(V));
    std::memcpy(d, &first, sizeof(V));
    std::memcpy(d + n - sizeof(V), &last, sizeof(V));
}

// n >= 16: 16-byte steps and a last one that overlaps the step before, merged first for the
// same reason.
inline void copy_nonzero_16_up(uint8_t* d, const uint8_t* s, size_t n) {
    Bytes16 last = nonzero_merged<Bytes16>(d + n - 16, s + n - 16);
    for (size_t i = 0; i + 16 < n; i += 16) copy_nonzero_step<Bytes16>(d + i, s + i);
    std::memcpy(d + n - 16, &last, 16);
}

inline void copy_nonzero_short(uint8_t* d, const uint8_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] != 0) d[i] = s[i];
}

// d[i] = s[i] wherever s[i] is not 0.
inline void copy_nonzero(uint8_t* d, const uint8_t* s, size_t n) {
    if (n >= 16)
        copy_nonzero_16_up(d, s, n);
    else if (n >= 8)
        copy_nonzero_pair<Bytes8>(d, s, n);
    else if (n >= 4)
        copy_nonzero_pair<Bytes4>(d, s, n);
    else
        copy_nonzero_short(d, s, n);
}

// The same for h rows of n bytes, each a stride further on: the form for n chosen once, so a
// small sprite's rows cost a step or two each.
template <class Row>
inline void each_row(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, int h,
                     Row row) {
    for (; h > 0; --h, d += d_stride, s += s_stride) row(d, s);
}
inline void copy_nonzero_rows(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride,
                              size_t n, int h) {
    // Rows of exactly one step, the usual sprite widths, take that step alone.
    if (n == 16)
        each_row(d, d_stride, s, s_stride, h, copy_nonzero_step<Bytes16>);
    else if (n == 8)
        each_row(d, d_stride, s, s_stride, h, copy_nonzero_step<Bytes8>);
    else if (n == 4)
        each_row(d, d_stride, s, s_stride, h, copy_nonzero_step<Bytes4>);
    else if (n >= 16)
        each_row(d, d_stride, s, s_stride, h,
                 [n](uint8_t* t, const uint8_t* f) { copy_nonzero_16_up(t, f, n); });
    else if (n >= 8)
        each_row(d, d_stride, s, s_stride, h,
                 [n](uint8_t* t, const uint8_t* f) { copy_nonzero_pair<Bytes8>(t, f, n); });
    else if (n >= 4)
        each_row(d, d_stride, s, s_stride, h,
                 [n](uint8_t* t, const uint8_t* f) { copy_nonzero_pair<Bytes4>(t, f, n); });
    else
        each_row(d, d_stride, s, s_stride, h,
                 [n](uint8_t* t, const uint8_t* f) { copy_nonzero_short(t, f, n); });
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
// 32- or 64-byte steps where the processor has them.
void copy_rows(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, size_t n, int h);

} // namespace korvex::draw
