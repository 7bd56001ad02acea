// Printing a text in the current font, with the style bits combined as they come.
//
// Layout: the text's width W is the sum of the character advances (plus 1 each when bold)
// with the spacing between characters only; TEXT_CENTRE centres that width between clip_x1
// and clip_x2, and italic widens the box by height / 4 afterwards. The background box and
// the underline cover those W columns, then the glyphs are drawn bit by bit. Italic starts
// the pen height / 4 to the right and steps it back one pixel after each row r with
// (height - r) a multiple of 4.
//
// Blending goes through map text_blender when it is active; a colour outside its range, or a
// map that is not active, draws unblended, so the table is never read outside its rows.
// Everything is clipped per pixel by the clip box, taken within the layer.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/blend/row_blender.h"
#include "lib/core/layer_size.h"
#include "lib/core/library_state.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/text/text_layout.h"

using namespace korvex;

namespace {

using Clip = draw::Bounds;

struct Ink {
    const BlenderSlot* map; // null: draw unblended
    uint8_t over(uint8_t c, uint8_t b) const { return map ? blender_mix(*map, c, b) : c; }
    // The table row colour c blends through, or null where c draws as itself.
    const uint8_t* row(uint8_t c) const {
        if (!map || c < map->first || c > map->last) return nullptr;
        return map->table + (c - map->first) * 256;
    }
};

// Columns from .. to of a row in one colour: filled, or blended as a whole row.
void fill_row(uint8_t* line, int from, int to, uint8_t colour, const Ink& ink) {
    size_t n = static_cast<size_t>(to - from + 1);
    if (const uint8_t* row = ink.row(colour))
        blend_row(row, line + from, n);
    else
        draw::fill_bytes(line + from, colour, n);
}

// The background box (rows y .. y + rows - 1) and the underline (row y + rows) over the
// columns x .. x + width - 1.
void draw_box_and_underline(uint8_t* pixels, const Clip& clip, int64_t x, int y, int64_t width,
                            int rows, uint8_t colour, uint8_t style, const Ink& ink) {
    if (width <= 0) return;
    int64_t from64 = std::max<int64_t>(x, clip.x1),
            to64 = std::min<int64_t>(x + width - 1, clip.x2);
    if (from64 > to64) return;
    int from = static_cast<int>(from64), to = static_cast<int>(to64);
    if (style & STYLE_BACKGROUND) {
        int first = std::max(y, clip.y1), last = std::min(y + rows - 1, clip.y2);
        for (int row = first; row <= last; ++row)
            fill_row(pixels + row * LAYER_WIDTH, from, to, state.text.text_background, ink);
    }
    int underline = y + rows;
    if ((style & STYLE_UNDERLINE) && underline >= clip.y1 && underline <= clip.y2)
        fill_row(pixels + underline * LAYER_WIDTH, from, to, colour, ink);
}

// Byte k is FFh where bit 7 - k of the glyph row is set: a row as an 8-pixel write mask. Built
// at compile time, so that reading it costs no guard or call.
struct RowMasks {
    uint8_t mask[256][8]{};
    constexpr RowMasks() {
        for (int bits = 0; bits < 256; ++bits)
            for (int k = 0; k < 8; ++k) mask[bits][k] = (bits & (0x80 >> k)) ? 0xFF : 0;
    }
};

constexpr RowMasks ROW_MASKS;

const RowMasks& row_masks() {
    return ROW_MASKS;
}

// A plain row wholly inside the clip columns: the eight pixels at once (bold: each set bit
// also sets the pixel to its right, the ninth pixel included).
void plain_row(uint8_t* at, uint8_t bits, bool bold, uint8_t colour) {
    uint8_t spread = bold ? static_cast<uint8_t>(bits | bits >> 1) : bits;
    uint64_t mask, old, fill = 0x0101010101010101ull * colour;
    std::memcpy(&mask, row_masks().mask[spread], 8);
    std::memcpy(&old, at, 8);
    old = (old & ~mask) | (fill & mask);
    std::memcpy(at, &old, 8);
    if (bold && (bits & 1)) at[8] = colour;
}

// A blended or textured row without bold, wholly inside the clip columns: each of the eight
// pixels worked out, then kept where the glyph row has its bits, as plain_row does.
void merged_row(uint8_t* at, uint8_t bits, const uint8_t* colours, const Ink& ink) {
    uint8_t out[8];
    for (int k = 0; k < 8; ++k) out[k] = ink.over(colours[k], at[k]);
    uint64_t mask, old, add;
    std::memcpy(&mask, row_masks().mask[bits], 8);
    std::memcpy(&old, at, 8);
    std::memcpy(&add, out, 8);
    old = (old & ~mask) | (add & mask);
    std::memcpy(at, &old, 8);
}

// One character's glyph rows with its left edge at pen; returns the pen after the rows (the
// italic steps taken).
int64_t draw_glyph(uint8_t* pixels, const Clip& clip, int64_t pen, int y, uint8_t ch, int rows,
                   uint8_t colour, uint8_t style, const Ink& ink) {
    const uint8_t* glyph = state.font.font_glyphs + ch * 8;
    const uint8_t* texture = state.text.text_texture;
    bool bold = style & STYLE_BOLD, italic = style & STYLE_ITALIC;
    bool textured = style & STYLE_TEXTURE;
    bool plain = !textured && !ink.map;
    // The bold pixel blends only together with the texture.
    Ink bold_ink = textured ? ink : Ink{nullptr};
    for (int r = 0; r < rows; ++r) {
        int row = y + r;
        uint8_t bits = glyph[r];
        if (bits != 0 && row >= clip.y1 && row <= clip.y2) {
            uint8_t* line = pixels + row * LAYER_WIDTH;
            bool inside = pen >= clip.x1 && pen + 8 <= clip.x2;
            if (plain && inside) {
                plain_row(line + pen, bits, bold, colour);
            } else if (!bold && inside) {
                uint8_t same[8];
                std::memset(same, colour, 8);
                merged_row(line + pen, bits, textured ? texture + r * 8 : same, ink);
            } else {
                for (int k = 0; k < 8; ++k) {
                    if (!(bits & (0x80 >> k))) continue;
                    uint8_t c = textured ? texture[r * 8 + k] : colour;
                    int64_t px = pen + k;
                    if (px >= clip.x1 && px <= clip.x2) line[px] = ink.over(c, line[px]);
                    if (bold && px + 1 >= clip.x1 && px + 1 <= clip.x2)
                        line[px + 1] = bold_ink.over(c, line[px + 1]);
                }
            }
        }
        if (italic && (rows - r) % 4 == 0) --pen;
    }
    return pen;
}

void print(int16_t layer, const uint8_t* text, int x, int y, uint8_t colour, uint8_t style) {
    // Centring uses the box as set; drawing the box cut to the layer.
    const DrawState& draw = state.draw;
    const Clip clip = draw::clip_bounds();
    uint8_t* pixels = layer_map(layer);
    Ink ink{(style & STYLE_BLEND) ? blender_active(state.text.text_blender) : nullptr};
    bool bold = style & STYLE_BOLD, italic = style & STYLE_ITALIC;
    int rows = font_rows();
    int slant = italic ? rows / 4 : 0;

    int64_t count = 0;
    int64_t width = text_advance(text, bold, &count);
    if (count > 0) width -= state.text.text_spacing; // none after the last character
    int64_t left = x;
    if (x == TEXT_CENTRE) {
        int64_t room = draw.clip_x2 - draw.clip_x1 + 1 - width;
        left = draw.clip_x1 + (room >= 0 ? room / 2 : -((-room + 1) / 2));
    }
    width += slant;
    draw_box_and_underline(pixels, clip, left, y, width, rows, colour, style, ink);

    int64_t pen = left + slant;
    int extra = state.text.text_spacing + (bold ? 1 : 0) + (italic ? 2 : 0);
    for (int64_t i = 0; i < count; ++i) {
        uint8_t ch = text[i];
        pen = draw_glyph(pixels, clip, pen, y, ch, rows, colour, style, ink);
        pen += state.font.font_widths[ch] + extra;
    }
}

} // namespace

extern "C" {

KORVEX_API void text_print(int16_t layer, const char* text, int16_t x, int16_t y, int16_t colour,
                           int16_t style) {
    if (!text) return;
    uint8_t saved = state.text.text_style;
    if ((style & 0xFF) != STYLE_KEEP) state.text.text_style = static_cast<uint8_t>(style);
    print(layer, reinterpret_cast<const uint8_t*>(text), x, y, static_cast<uint8_t>(colour),
          state.text.text_style);
    state.text.text_style = saved;
}

} // extern "C"
