// text_print as a plain walk: the background box and the underline pixel by pixel, then each
// glyph bit in order, every pixel through the blending rule and the clip test. The yardstick for
// the row-at-a-time forms. Draws on a Picture with the library's current font, texture, spacing,
// blender and clip box.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/library_state.h"

namespace korvex::test::plain {

inline void text_print(std::vector<uint8_t>& p, const char* s, int x, int y, uint8_t colour,
                       uint8_t style) {
    const auto& draw = state.draw;
    int left = std::max<int>(draw.clip_x1, 0), right = std::min<int>(draw.clip_x2, 319);
    int top = std::max<int>(draw.clip_y1, 0), bottom = std::min<int>(draw.clip_y2, 199);
    const BlenderSlot* map =
        (style & STYLE_BLEND) ? blender_active(state.text.text_blender) : nullptr;
    auto over = [&](const BlenderSlot* m, uint8_t c, uint8_t b) {
        return m ? blender_mix(*m, c, b) : c;
    };
    auto put = [&](const BlenderSlot* m, int px, int py, uint8_t c) {
        if (px >= left && px <= right && py >= top && py <= bottom)
            p[320 * py + px] = over(m, c, p[320 * py + px]);
    };
    bool bold = style & STYLE_BOLD, italic = style & STYLE_ITALIC;
    bool textured = style & STYLE_TEXTURE;
    int rows = std::min<int>(state.font.font_height, 8), slant = italic ? rows / 4 : 0;
    const auto* text = reinterpret_cast<const uint8_t*>(s);
    int count = 0, width = 0;
    for (; text[count]; ++count) width += state.font.font_widths[text[count]] + (bold ? 1 : 0);
    width += count * state.text.text_spacing;
    if (count > 0) width -= state.text.text_spacing;
    if (x == TEXT_CENTRE) {
        int room = draw.clip_x2 - draw.clip_x1 + 1 - width;
        x = draw.clip_x1 + (room >= 0 ? room / 2 : -((-room + 1) / 2));
    }
    width += slant;
    for (int c = x; c < x + width; ++c) {
        if (style & STYLE_BACKGROUND)
            for (int r = y; r < y + rows; ++r) put(map, c, r, state.text.text_background);
    }
    if (style & STYLE_UNDERLINE)
        for (int c = x; c < x + width; ++c) put(map, c, y + rows, colour);
    int pen = x + slant;
    int extra = state.text.text_spacing + (bold ? 1 : 0) + (italic ? 2 : 0);
    for (int i = 0; i < count; ++i) {
        const uint8_t* glyph = state.font.font_glyphs + text[i] * 8;
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < 8; ++k) {
                if (!(glyph[r] & (0x80 >> k))) continue;
                uint8_t c = textured ? state.text.text_texture[r * 8 + k] : colour;
                put(map, pen + k, y + r, c);
                if (bold) put(textured ? map : nullptr, pen + k + 1, y + r, c);
            }
            if (italic && (rows - r) % 4 == 0) --pen;
        }
        pen += state.font.font_widths[text[i]] + extra;
    }
}

} // namespace korvex::test::plain
