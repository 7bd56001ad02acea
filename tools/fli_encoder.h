// Making FLI files: each frame becomes the smallest of BRUN, LC against the frame before, COPY
// and BLACK (no chunk at all when nothing changed), with a COLOR chunk for the colour registers
// that change. The first frame is always whole, with every register, because a player that
// loops comes back to it over the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "korvex/byte_order.hpp"

namespace tool::fli {

using Bytes = std::vector<uint8_t>;

// Little-endian words, as FLI files keep them.
constexpr auto put16 = korvex::le16_append<Bytes>;
constexpr auto put32 = korvex::le32_append<Bytes>;

struct Frame {
    Bytes pixels;                     // 64,000
    std::array<uint8_t, 768> palette; // 0 to 63 each
};

// The chunks' data (without their 6-byte headers).
Bytes brun_data(const uint8_t* pixels);
// Only the lines from the first to the last that differ; empty when none does.
Bytes lc_data(const uint8_t* before, const uint8_t* pixels);
// The entries of `palette` that differ from `before` (all of them without `before`); empty when
// none does.
Bytes color_data(const uint8_t* before, const uint8_t* palette);

// One frame's bytes, header and chunks, after `before` (null for the first frame).
Bytes frame_bytes(const Frame* before, const Frame& f);
// The file's 128-byte header: its size in bytes and its count of frames.
Bytes file_header(uint32_t size, uint16_t frames, uint16_t speed);

// The whole file, in memory.
Bytes encode(const std::vector<Frame>& frames, uint16_t speed);

} // namespace tool::fli
