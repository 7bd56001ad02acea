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

// d[i] = s[i] for rows too short for a call to memcpy to pay.
inline void copy_bytes(uint8_t* d, const uint8_t* s, size_t n) {
    if (n > 256) {
        std::memcpy(d, s, n);
        return;
    }
    size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(d + i, s + i, 16);
    for (; i < n; ++i) d[i] = s[i];
}

// The same over the 64,000 bytes of a layer (or half of one), and the mask: d[i] = on where
// s[i] is not 0, off where it is 0.
void copy_nonzero_long(uint8_t* d, const uint8_t* s, size_t n);
void mask_nonzero_long(uint8_t* d, const uint8_t* s, size_t n, uint8_t on, uint8_t off);
// Whether those take the widest steps the processor offers (the default) or the portable ones:
// lets the tests compare both forms on any machine.
void long_rows_portable(bool portable);

} // namespace korvex::draw
