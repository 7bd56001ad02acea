// libFuzzer target for font_load: every input is a font file. Whatever its widths and height
// say, printing and measuring with it in every style, at places inside and across the edges of
// a base-memory layer (exactly 64,000 bytes), must stay on the layer.
#include <cstring>

#include "fuzz/fuzz_support.h"

namespace {

constexpr int16_t LAYER = LAYER_BASE(0);
const fuzz::ScratchFile input(".font");

const char* const TEXTS[] = {"Hi", "\x01\x7f\x80\xff", "The quick brown fox jumps 0123456789"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_once([] { return base_layer_alloc(0) != nullptr; });
    input.write(data, size);
    font_builtin();
    font_load(input.path());
    fuzz::check_closed();

    static const int16_t places[][2] = {{0, 0}, {-5, -3}, {300, 195}, {TEXT_CENTRE, 100}};
    static const int16_t spacings[] = {0, -9, 7};
    for (int16_t spacing : spacings) {
        text_spacing_set(spacing);
        for (const char* text : TEXTS) {
            (void)text_length(text);
            for (const auto& at : places)
                for (int16_t style : {0, STYLE_BACKGROUND | STYLE_BOLD | STYLE_UNDERLINE,
                                      STYLE_ITALIC | STYLE_TEXTURE, 63})
                    text_print(LAYER, text, at[0], at[1], 15, style);
        }
    }
    text_spacing_set(0);
    return 0;
}
