// Text style and its setters: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>
#include <cstring>

namespace korvex {

struct TextState {
    uint8_t text_style = 0;      // style bits, see STYLE_* in korvex.h
    uint8_t text_background = 0; // colour of the background box
    int16_t text_spacing = 0;    // pixels between two characters; may be negative
    uint8_t text_texture[64];    // 8 x 8 colours, row after row
    int16_t text_blender = 1;    // blender map of blended text
    TextState() { std::memset(text_texture, 15, sizeof text_texture); }
};

} // namespace korvex
