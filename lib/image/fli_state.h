// The animation state: fields of the library state owned by the FLI player.
#pragma once

#include <cstdint>

namespace korvex {

struct FliState {
    uint8_t fli_open_flag = 0;     // 1 while fli_open's animation is open
    uint16_t fli_handle = 0;       // the open animation file
    uint8_t* fli_buffer = nullptr; // 64 KB of base memory: frames or a chunk being decoded
    uint16_t fli_frames = 0;       // from the file header
    uint16_t fli_speed = 0;        // retraces between frames, from the file header
    uint16_t fli_frame = 0;        // the next frame to decode, from 0
    uint32_t fli_position = 0;     // file position of that frame; the first is at 128
    const char* problem = nullptr; // why the last frame tried could not be decoded, or null
    // The decoder's read-ahead (fli_frame.h): fli_buffer holds buffered_length bytes of the
    // file from buffered_at, and the file's position stands at file_at (0xFFFFFFFF: not known).
    uint32_t buffered_at = 0, buffered_length = 0, file_at = 0xFFFFFFFF;
};

} // namespace korvex
