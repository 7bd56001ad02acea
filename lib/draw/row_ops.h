// Runs of bytes moved with colour 0 left out, and the two-colour mask, sixteen bytes a step.
// A step writes back the destination bytes it keeps, unchanged, which no reader can tell from
// not writing them; that lets the compiler do a whole step without a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvex::draw {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// d[i] = s[i] wherever s[i] is not 0.
inline void copy_nonzero(uint8_t* d, const uint8_t* s, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes16 vs, vd;
        std::memcpy(&vs, s + i, 16);
        std::memcpy(&vd, d + i, 16);
        Bytes16 keep = reinterpret_cast<Bytes16>(vs == 0);
        vd = (vd & keep) | vs;
        std::memcpy(d + i, &vd, 16);
    }
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = s[i];
}

// d[i] = on where s[i] is not 0, off where it is 0.
inline void mask_nonzero(uint8_t* d, const uint8_t* s, size_t n, uint8_t on, uint8_t off) {
    size_t i = 0;
    Bytes16 von, voff;
    std::memset(&von, on, 16);
    std::memset(&voff, off, 16);
    for (; i + 16 <= n; i += 16) {
        Bytes16 vs;
        std::memcpy(&vs, s + i, 16);
        Bytes16 zero = reinterpret_cast<Bytes16>(vs == 0);
        Bytes16 vd = (voff & zero) | (von & ~zero);
        std::memcpy(d + i, &vd, 16);
    }
    for (; i < n; ++i) d[i] = s[i] != 0 ? on : off;
}

} // namespace korvex::draw
