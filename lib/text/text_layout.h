// What text_print and text_length share: the rows a font draws and the width of a text.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lib/core/library_state.h"

namespace korvex {

// Glyphs are stored as 8 rows, so a height above 8 draws (and measures) as 8.
inline int font_rows() {
    return std::min<int>(state.font.font_height, 8);
}

// Sum of the characters' widths (plus 1 each when bold) and the spacing after each one;
// `count` receives the number of characters. In 64 bits: a long text with a large spacing
// goes far past any int.
inline int64_t text_advance(const uint8_t* text, bool bold, int64_t* count) {
    int64_t sum = 0, n = 0;
    for (; text[n] != 0; ++n) sum += state.font.font_widths[text[n]] + (bold ? 1 : 0);
    *count = n;
    return sum + n * state.text.text_spacing;
}

} // namespace korvex
