// The FLI file layout (C++, header only), as the player reads it and `korvex fli` writes it: a
// 128-byte header, then frames of a 16-byte header and chunks of a 6-byte header and their
// data, all little-endian.
#pragma once

#include <cstdint>

#include "korvex/byte_order.hpp"

namespace korvex::fli {

constexpr uint16_t FILE_MAGIC = 0xAF11, FRAME_MAGIC = 0xF1FA;
constexpr uint32_t HEADER_SIZE = 128, HEADER_READ = 18, FRAME_HEADER_SIZE = 16,
                   CHUNK_HEADER_SIZE = 6;
constexpr uint16_t WIDTH = 320, HEIGHT = 200, DEPTH = 8;
constexpr uint32_t PIXELS = 64000;
// The chunk buffer: one chunk's data at most.
constexpr uint32_t BUFFER_SIZE = 65536;
constexpr uint16_t BUFFER_PARAGRAPHS = BUFFER_SIZE / 16;

namespace chunk {
constexpr uint16_t COLOR = 11, LC = 12, BLACK = 13, BRUN = 15, COPY = 16;
} // namespace chunk

// Offsets in the header.
namespace header {
constexpr uint32_t MAGIC = 4, FRAMES = 6, WIDTH = 8, HEIGHT = 10, DEPTH = 12, FLAGS = 14,
                   SPEED = 16;
} // namespace header

using korvex::le16;
using korvex::le32;

// The frames a file plays: its header's count; a count of 0 plays the first frame once (as
// fli_play does; fli_frame_play plays none) when the file holds more than its header.
inline uint32_t frames_played(uint16_t count, uint64_t file_size) {
    return count != 0 ? count : file_size > HEADER_SIZE ? 1 : 0;
}

// The name of a chunk type the player decodes, or null.
inline const char* chunk_name(uint16_t type) {
    switch (type) {
    case chunk::COLOR: return "COLOR";
    case chunk::LC: return "LC";
    case chunk::BLACK: return "BLACK";
    case chunk::BRUN: return "BRUN";
    case chunk::COPY: return "COPY";
    default: return nullptr;
    }
}

} // namespace korvex::fli
