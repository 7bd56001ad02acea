// The sprite block format: a little-endian word width x 8 (its low three bits carry nothing),
// a word height, then width x height pixels row after row with no gap. Readers here never
// trust more than the header: a block is taken to be as large as its header says. A null block
// reads as one of no pixels, so every operation on it does nothing.
#pragma once

#include <cstdint>

#include "korvex/byte_order.hpp"

namespace korvex::draw {

struct Block {
    int width;  // 0 to 8191
    int height; // 0 to 65535; operations that count rows in 8 bits take height & 0xFF
    const uint8_t* pixels;
};

inline uint16_t block_word(const uint8_t* at) {
    return le16(at);
}

inline Block block_read(const void* block) {
    if (!block) return Block{0, 0, nullptr};
    const auto* b = static_cast<const uint8_t*>(block);
    return Block{block_word(b) >> 3, block_word(b + 2), b + 4};
}

inline void block_header_write(void* block, int width, int height) {
    auto* b = static_cast<uint8_t*>(block);
    le16_store(b, static_cast<uint16_t>(width << 3));
    le16_store(b + 2, static_cast<uint16_t>(height));
}

} // namespace korvex::draw
