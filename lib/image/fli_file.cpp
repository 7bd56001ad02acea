// Opening an animation and playing it a frame at a time: fli_open, fli_frame_play, fli_close,
// and the shutdown step that closes what a program left open.
#include <cstring>

#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/image/fli_frame.h"
#include "lib/image/fli_player.h"
#include "platform/machine.h"

using namespace korvex;

namespace korvex::fli {

int16_t failed(Result r) {
    static const uint8_t codes[] = {err::success,   err::base_memory_low, err::file_open,
                                    err::file_read, err::bad_format,      err::two_fli};
    error_set(codes[r]);
    return r;
}

namespace {

// The header's first 18 bytes, tested; then the read position moves to the first frame.
Result header_read(uint16_t handle) {
    auto& dos = platform::machine().dos;
    FliState& f = state.fli;
    uint8_t head[HEADER_READ];
    uint32_t got = 0;
    if (!dos.file_read(handle, head, HEADER_READ, &got)) return read_failed;
    // A file too short to hold the fields is not an animation.
    if (got < HEADER_READ || le16(head + header::MAGIC) != FILE_MAGIC ||
        le16(head + header::WIDTH) != WIDTH || le16(head + header::HEIGHT) != HEIGHT ||
        le16(head + header::DEPTH) != DEPTH)
        return bad_format;
    if (!dos.file_seek(handle, 0, HEADER_SIZE, nullptr)) return read_failed;
    f.fli_frames = le16(head + header::FRAMES);
    f.fli_speed = le16(head + header::SPEED);
    f.fli_frame = 0;
    f.fli_position = HEADER_SIZE;
    read_ahead_forget(f);
    return played;
}

} // namespace

int16_t animation_start(const char* name, bool clear, int16_t layer) {
    FliState& f = state.fli;
    if (f.fli_open_flag == 1) return failed(already_open);
    auto& dos = platform::machine().dos;
    f.fli_buffer = dos.memory_allocate(BUFFER_PARAGRAPHS);
    if (!f.fli_buffer) return failed(no_memory);
    critical_error_guard_arm();
    if (clear) std::memset(layer_map(layer), 0, PIXELS);
    int32_t handle = dos.file_open(name);
    if (handle < 0) {
        dos.memory_release(f.fli_buffer);
        f.fli_buffer = nullptr;
        critical_error_guard_disarm();
        return failed(open_failed);
    }
    f.fli_handle = static_cast<uint16_t>(handle);
    if (Result r = header_read(f.fli_handle); r != played) {
        animation_release();
        critical_error_guard_disarm();
        return failed(r);
    }
    return played;
}

void animation_release() {
    FliState& f = state.fli;
    auto& dos = platform::machine().dos;
    dos.file_close(f.fli_handle);
    dos.memory_release(f.fli_buffer);
    f.fli_buffer = nullptr;
}

} // namespace korvex::fli

void korvex::fli_shutdown() {
    fli_close();
}

extern "C" {

KORVEX_API int16_t fli_open(const char* name, uint16_t* frames, uint16_t* speed) {
    if (int16_t r = fli::animation_start(name, false, 0); r != fli::played) return r;
    FliState& f = state.fli;
    if (frames) *frames = f.fli_frames;
    if (speed) *speed = f.fli_speed;
    f.fli_open_flag = 1;
    critical_error_guard_disarm();
    return fli::played;
}

// Every frame is read from its own position, so a frame that failed part-way leaves nothing
// behind for the next call; after the last frame the animation wraps to the first.
KORVEX_API void fli_frame_play(int16_t layer) {
    FliState& f = state.fli;
    if (f.fli_open_flag != 1 || f.fli_frames == 0) return;
    uint8_t* pixels = layer_map(layer);
    critical_error_guard_arm();
    uint32_t size = 0;
    f.problem = fli::frame_decode(f, pixels, size);
    if (!f.problem) {
        f.fli_position += size;
        if (++f.fli_frame >= f.fli_frames) {
            f.fli_frame = 0;
            f.fli_position = fli::HEADER_SIZE;
        }
    }
    critical_error_guard_disarm();
}

KORVEX_API void fli_close(void) {
    FliState& f = state.fli;
    if (f.fli_open_flag != 1) return;
    fli::animation_release();
    f.fli_open_flag = 0;
}

} // extern "C"
