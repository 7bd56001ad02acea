// fli_play: a whole animation in one call, paced by vertical retraces, shown on the screen,
// and looped until its stop key when asked.
#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/image/fli_frame.h"
#include "lib/image/fli_player.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

// The stop key's test: -1 any key, 1..127 its own entry. Other codes name no key.
bool stop_key_down(int16_t stop_key) {
    platform::service();
    const uint8_t* keys = state.keyboard.key_state;
    if (stop_key == -1) {
        for (int c = 0; c < 128; ++c)
            if (keys[c] == 1) return true;
        return false;
    }
    return stop_key > 0 && stop_key < 128 && keys[stop_key] == 1;
}

// On the virtual clock nothing but queued input can press the stop key: with none left (or a
// code that names no key) the loop could never end, and the program ends as any such wait does.
void loop_can_end(int16_t stop_key) {
    platform::Machine& pc = platform::machine();
    if (!pc.backend().clock_virtual()) return;
    bool nameable = stop_key == -1 || (stop_key > 0 && stop_key < 128);
    if (!nameable || !pc.input_pending())
        pc.backend().stuck("a looping animation can never end: no input is left to press its "
                           "stop key (headless backend)");
}

// Whether anything follows the header. A header that counts no frames still has its first
// frame played, as the format's players have always done; a file that ends with its header
// plays nothing and is no failure.
bool frame_follows(const FliState& f) {
    auto& dos = platform::machine().dos;
    uint32_t end = 0;
    return dos.file_seek(f.fli_handle, 2, 0, &end) && end > fli::HEADER_SIZE &&
           dos.file_seek(f.fli_handle, 0, static_cast<int32_t>(f.fli_position), nullptr);
}

} // namespace

extern "C" {

KORVEX_API int16_t fli_play(const char* name, int16_t layer, int16_t stop_key, int16_t loop) {
    if (state.fli.fli_open_flag == 1) return fli::failed(fli::already_open);
    int16_t started = fli::animation_start(name, true, layer);
    if (started != fli::played) return started;
    FliState& f = state.fli;
    int16_t result = fli::played;
    for (bool playing = f.fli_frames != 0 || frame_follows(f); playing;) {
        uint32_t size = 0;
        f.problem = fli::frame_decode(f, layer_map(layer), size);
        if (f.problem) {
            result = fli::failed(fli::read_failed);
            break;
        }
        if (f.fli_speed != 0) retrace_wait(f.fli_speed);
        if (layer != 0) layer_copy(layer, 0);
        f.fli_position += size;
        bool keys = state.keyboard.keyboard_installed == 1 && stop_key != 0;
        if (keys && stop_key_down(stop_key)) break;
        if (++f.fli_frame < f.fli_frames) continue;
        if (!keys || loop == 0) break;
        loop_can_end(stop_key);
        f.fli_frame = 0;
        f.fli_position = fli::HEADER_SIZE;
    }
    fli::animation_release();
    critical_error_guard_disarm();
    return result;
}

} // extern "C"

extern "C" KORVEX_API const char* fli_problem(void) {
    return korvex::state.fli.problem;
}
