// What fli_play and the frame-at-a-time operations share: opening an animation into the
// animation state and releasing it again.
#pragma once

#include <cstdint>

namespace korvex {

// The library's shutdown step: closes an animation that fli_open left open.
void fli_shutdown();

namespace fli {

// Results of fli_play and fli_open.
enum Result : int16_t {
    played = 0,
    no_memory = 1,    // error 7: the chunk buffer
    open_failed = 2,  // error 4
    read_failed = 3,  // error 5: a read or seek failed, or a frame cannot be decoded
    bad_format = 4,   // error 11: magic, width, height or depth
    already_open = 5, // error 21
};

// Stores a failure's error code and answers the result.
int16_t failed(Result r);

// Steps 1 to 3 of playing: refuses while an animation is open, allocates the chunk buffer, arms
// the critical-error guard, resolves and clears the layer (when `clear`) before the file is
// opened, opens the file and tests its header. On success the animation state holds the file,
// the buffer, the frame count and speed, frame 0 at position 128, and the guard stays armed;
// on failure
// everything is released, the guard disarmed and the error code stored.
int16_t animation_start(const char* name, bool clear, int16_t layer);
// Closes the file and frees the buffer (the open flag is the caller's).
void animation_release();

} // namespace fli
} // namespace korvex
