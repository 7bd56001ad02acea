// libFuzzer target for the FLI player: every input is an animation file, opened and played
// frame by frame with fli_frame_play into a base-memory layer (exactly 64,000 bytes, so the
// sanitizer sees any stray write; the chunk buffer is exactly 64 KB too), then played whole with
// fli_play. Whatever the file, no file stays open, the guard is disarmed, and a frame that
// fails moves nothing.
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::ScratchFile input(".fli");
const char* const input_path = input.path();
constexpr int16_t LAYER = LAYER_BASE(0);

bool ready() {
    return base_layer_alloc(0) != nullptr;
}

using fuzz::check;

void clean() {
    check(headless_files_open() == 0, "a file stays open");
    check(headless_critical_guard_armed() == 0, "the guard stays armed");
    check(korvex::state.fli.fli_buffer == nullptr, "the chunk buffer stays allocated");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once(ready);
    input.write(data, size);

    auto& fli = korvex::state.fli;
    uint16_t frames = 0, speed = 0;
    if (fli_open(input_path, &frames, &speed) == 0) {
        // Round the animation once and a frame more, stopping at the first frame that fails
        // (it would only fail again).
        for (uint32_t i = 0; i <= frames; ++i) {
            uint16_t frame = fli.fli_frame;
            uint32_t position = fli.fli_position;
            fli_frame_play(LAYER);
            if (fli.problem) {
                check(fli.fli_frame == frame && fli.fli_position == position,
                      "a failed frame moved the animation");
                break;
            }
        }
        fli_close();
    }
    clean();
    int16_t result = fli_play(input_path, LAYER, 0, 0);
    check(result >= 0 && result <= 4, "a result outside the table");
    clean();
    return 0;
}
