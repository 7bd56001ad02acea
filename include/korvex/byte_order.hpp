// Little-endian words (C++, header only): the byte order of every file the library reads and
// writes. Public because the file layouts (fli_format.hpp, wav_format.hpp) read with it and the
// tool, built on the public headers alone, writes those files with it.
#pragma once

#include <cstdint>

namespace korvex {

// The word and the double word at p.
inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The word and the double word written at p.
inline void le16_store(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void le32_store(uint8_t* p, uint32_t v) {
    le16_store(p, static_cast<uint16_t>(v));
    le16_store(p + 2, static_cast<uint16_t>(v >> 16));
}

// Appended to a container of bytes (anything with push_back of uint8_t).
template <class Bytes> void le16_append(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
template <class Bytes> void le32_append(Bytes& b, uint32_t v) {
    le16_append(b, static_cast<uint16_t>(v));
    le16_append(b, static_cast<uint16_t>(v >> 16));
}

} // namespace korvex
