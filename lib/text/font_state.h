// The font record: the one current font, 2,305 bytes in the order of a font file.
#pragma once

#include <cstdint>
#include <cstring>

namespace korvex {

struct FontRecord {
    uint8_t font_glyphs[2048] = {};
    uint8_t font_widths[256];
    uint8_t font_height = 8;
    FontRecord() { std::memset(font_widths, 8, sizeof font_widths); }
};
static_assert(sizeof(FontRecord) == 2305, "the font record is stored and copied as 2,305 bytes");

} // namespace korvex
