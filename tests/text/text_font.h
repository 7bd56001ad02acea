// A small font whose glyphs show where each bit lands: 'A' is solid, 'L' the left column,
// 'R' the right column, 'D' a diagonal from the top-left; every other character is blank.
// Widths and height 8, as in the built-in font.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"

namespace korvex::test {

struct TestFont {
    uint8_t bytes[FONT_RECORD_SIZE] = {};
    TestFont() {
        for (int r = 0; r < 8; ++r) {
            glyph('A')[r] = 0xFF;
            glyph('L')[r] = 0x80;
            glyph('R')[r] = 0x01;
            glyph('D')[r] = static_cast<uint8_t>(0x80 >> r);
        }
        std::memset(bytes + 2048, 8, 256);
        bytes[2304] = 8;
    }
    uint8_t* glyph(char c) { return bytes + 8 * static_cast<uint8_t>(c); }
    TestFont& width(char c, uint8_t w) {
        bytes[2048 + static_cast<uint8_t>(c)] = w;
        return *this;
    }
    TestFont& height(uint8_t h) {
        bytes[2304] = h;
        return *this;
    }
    void install() const { ::font_set(bytes); }
};

// Pixels of a layer region as text, one string per row: '.' for colour 0, digits for 1 to 9,
// letters from 'a' for 10 to 35, '#' above.
inline std::vector<std::string> art(int16_t layer, int x, int y, int width, int height) {
    const uint8_t* pixels = layer_map(layer);
    std::vector<std::string> rows;
    for (int r = y; r < y + height; ++r) {
        std::string row;
        for (int c = x; c < x + width; ++c) {
            uint8_t p = pixels[r * 320 + c];
            row += p == 0   ? '.'
                   : p < 10 ? static_cast<char>('0' + p)
                   : p < 36 ? static_cast<char>('a' + p - 10)
                            : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace korvex::test
