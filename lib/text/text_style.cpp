// The text settings: style, background colour, spacing, texture and blender map.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"

using namespace korvex;

extern "C" {

KORVEX_API void text_style_set(int16_t style) {
    state.text.text_style = static_cast<uint8_t>(style);
}

KORVEX_API void text_background_set(int16_t colour) {
    state.text.text_background = static_cast<uint8_t>(colour);
}

KORVEX_API void text_spacing_set(int16_t pixels) {
    state.text.text_spacing = pixels;
}

// The block's header is not read: its first 64 pixel bytes are the texture.
KORVEX_API void text_texture_set(const uint8_t* block) {
    if (block) std::memcpy(state.text.text_texture, block + 4, sizeof state.text.text_texture);
}

KORVEX_API void text_blender_set(int16_t map) {
    state.text.text_blender = map;
}

} // extern "C"
