// The FLI file layout (C++, header only), as the player reads it and `korvex fli` writes it: a
// 128-byte header, then frames of a 16-byte header and chunks of a 6-byte header and their
// data, all little-endian.
#pragma once

#include <cstdint>

#include "korvex/byte_order.hpp"

namespace korvex::fli {

constexpr uint16_t FILE_MAGIC = 0xAF11;    // the header's magic word
constexpr uint16_t FRAME_MAGIC = 0xF1FA;   // a frame's magic word (other frames are passed over)
constexpr uint32_t HEADER_SIZE = 128;      // bytes of the file header
constexpr uint32_t HEADER_READ = 18;       // the header bytes the player reads
constexpr uint32_t FRAME_HEADER_SIZE = 16; // bytes of a frame header
constexpr uint32_t CHUNK_HEADER_SIZE = 6;  // bytes of a chunk header (size, type)
constexpr uint16_t WIDTH = 320;            // the one width the player takes
constexpr uint16_t HEIGHT = 200;           // the one height
constexpr uint16_t DEPTH = 8;              // the one depth, in bits
constexpr uint32_t PIXELS = 64000;         // WIDTH * HEIGHT
constexpr uint32_t BUFFER_SIZE = 65536;    // the chunk buffer: one chunk's data at most
constexpr uint16_t BUFFER_PARAGRAPHS = BUFFER_SIZE / 16; // the buffer in 16-byte paragraphs

// The chunk types the player decodes.
namespace chunk {
constexpr uint16_t COLOR = 11; // colour registers, 6 bits a value
constexpr uint16_t LC = 12;    // changed lines, as differences from the frame before
constexpr uint16_t BLACK = 13; // every pixel 0
constexpr uint16_t BRUN = 15;  // the whole frame, run-length coded
constexpr uint16_t COPY = 16;  // the whole frame, 64,000 bytes as they are
} // namespace chunk

// Offsets in the header.
namespace header {
constexpr uint32_t MAGIC = 4;   // FILE_MAGIC
constexpr uint32_t FRAMES = 6;  // the frame count
constexpr uint32_t WIDTH = 8;   // the width
constexpr uint32_t HEIGHT = 10; // the height
constexpr uint32_t DEPTH = 12;  // bits per pixel
constexpr uint32_t FLAGS = 14;  // flags (not read)
constexpr uint32_t SPEED = 16;  // retraces to wait after each frame
} // namespace header

// The little-endian word and double word at p.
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
