// Decoding one frame of an open FLI file, shared by fli_play and fli_frame_play.
#pragma once

#include <cstdint>

#include "lib/image/fli_state.h"

namespace korvex::fli {

constexpr uint32_t UNKNOWN = 0xFFFFFFFF;

// Decodes the frame at f.fli_position of f's file into the layer's pixels and the colour
// registers, reading through f.fli_buffer. On success stores the frame's size (where the next
// frame starts, relative to this one) and answers null; otherwise answers why the frame cannot
// be decoded and forgets what was buffered.
//
// The buffer reads the file ahead, 64 KB at a time, so that small frames cost no system call
// each; a frame that fits the buffer is decoded from it whole, a larger one chunk by chunk. A
// frame of another type than F1FAh is passed over whole and a chunk of a type the player does
// not decode is passed over alone, so that stamps and other chunks do not stop an animation.
// Refused: a frame size below its header, a chunk header or chunk that runs past its frame, a
// chunk size below its header, a chunk whose data exceeds the buffer, a file that ends inside
// the frame's header or chunks, and chunk data that ends before its packets (fli_chunks.h).
const char* frame_decode(FliState& f, uint8_t* pixels, uint32_t& frame_size);

// After a failure or a call that moved the file: nothing buffered, position not known.
inline void read_ahead_forget(FliState& f) {
    f.buffered_length = 0;
    f.file_at = UNKNOWN;
}

} // namespace korvex::fli
