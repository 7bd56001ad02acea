// Decoding one frame of an open FLI file, shared by fli_play and fli_frame_play.
#pragma once

#include <cstdint>

namespace korvex::fli {

// Seeks to `position`, reads the frame's header and then its chunks one by one, each chunk's
// data into `buffer` (BUFFER_SIZE bytes), and applies them to the layer's pixels and the colour
// registers. On success stores the frame's size (where the next frame starts, relative to this
// one) and answers null; otherwise answers why the frame cannot be decoded.
//
// A frame of another type than F1FAh is passed over whole and a chunk of a type the player
// does not decode is passed over alone, so that stamps and other chunks do not stop an
// animation. Refused: a frame size below its header, a chunk header or chunk that runs past its
// frame, a chunk size below its header, a chunk whose data exceeds the buffer, a file that ends
// inside the frame, and chunk data that ends before its packets (fli_chunks.h).
const char* frame_decode(uint16_t handle, uint32_t position, uint8_t* buffer, uint8_t* pixels,
                         uint32_t& frame_size);

} // namespace korvex::fli
