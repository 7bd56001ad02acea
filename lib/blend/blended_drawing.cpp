// Drawing through a blender map: a filled box, a sprite block and a whole layer.
//
// Each pixel costs one table lookup, (colour - first) * 256 + background; a colour outside
// the map's range is drawn as itself, and an inactive map (or a number outside 1 to 10) draws
// nothing. The box is not clipped by the clip box, but it is cut to the layer so that no
// corner can reach outside the layer's 64,000 bytes; a box whose corners come in the wrong
// order is empty. The sprite is clipped by the clip box, taken within the layer.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/blend/nonzero_blender.h"
#include "lib/blend/row_blender.h"
#include "lib/core/base_layer_map.h"
#include "lib/core/layer_pair.h"
#include "lib/core/layer_size.h"
#include "lib/core/library_state.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

// A whole-layer pass: colour 0 leaves the destination, every other colour goes through its row.
struct SourceRows {
    const uint8_t* row[256];
    explicit SourceRows(const BlenderSlot& slot) {
        std::memcpy(row, slot.rows, sizeof row);
        row[0] = blender_identity_row();
    }
};

// A map that covers every colour but perhaps 0 needs no row table: the entry is read straight
// from the table, one load fewer per pixel; a map from colour 0 also needs no subtraction.
bool covers_all(const BlenderSlot& slot) {
    return slot.first <= 1 && slot.last == 255;
}

void blend_full_map(const BlenderSlot& slot, const uint8_t* from, uint8_t* to, size_t count) {
    if (slot.first == 0)
        blend_nonzero<0>(slot.table, from, to, count);
    else
        blend_nonzero<1>(slot.table, from, to, count);
}

// Any map: each source colour through its row (colour 0 through the identity row), eight
// pixels per step through 64-bit loads and one store, so the table lookups do not wait on
// stores that might alias the table.
void blend_span(const SourceRows& rows, const uint8_t* source, uint8_t* destination,
                uint32_t count) {
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t s, d, out = 0;
        std::memcpy(&s, source + i, 8);
        std::memcpy(&d, destination + i, 8);
        for (int b = 0; b < 64; b += 8)
            out |= uint64_t{rows.row[(s >> b) & 0xFF][(d >> b) & 0xFF]} << b;
        std::memcpy(destination + i, &out, 8);
    }
    for (; i < count; ++i) destination[i] = rows.row[source[i]][destination[i]];
}

// One sprite row.
void blend_sprite_row(const BlenderSlot& slot, bool transparent, const uint8_t* from, uint8_t* to,
                      int count) {
    if (transparent && covers_all(slot)) {
        blend_full_map(slot, from, to, static_cast<size_t>(count));
        return;
    }
    const uint8_t* const* rows = slot.rows;
    const uint8_t* zero = transparent ? blender_identity_row() : rows[0];
    for (int i = 0; i < count; ++i) {
        uint8_t c = from[i];
        const uint8_t* row = c != 0 ? rows[c] : zero;
        to[i] = row[to[i]];
    }
}

// Any sprite, any layer and map: the slot and the layer found through their calls, the rows
// clipped.
__attribute__((noinline)) void put_blended_clipped(int16_t layer, int16_t x, int16_t y,
                                                   const uint8_t* block, int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot || !block) return;
    int width = (block[0] | block[1] << 8) >> 3;
    int height = block[2];
    const uint8_t* source = block + 4;
    const draw::Bounds clip = draw::clip_bounds();
    int first_column = std::max(0, clip.x1 - x), last_column = std::min(width - 1, clip.x2 - x);
    bool transparent = state.draw.solid_mode == 0;
    uint8_t* pixels = layer_map(layer);

    int first_row = std::max(0, clip.y1 - y), last_row = std::min(height - 1, clip.y2 - y);
    if (first_row > last_row || first_column > last_column) return;
    size_t count = static_cast<size_t>(last_column - first_column + 1);
    // Rows and columns within the clip box, so within the layer.
    const uint8_t* from = source + first_row * width + first_column;
    uint8_t* to = pixels + ((y + first_row) * LAYER_WIDTH + x + first_column);
    int rows = last_row - first_row + 1;
    if (transparent && covers_all(*slot)) {
        auto each = [&](auto one_row) {
            for (; rows > 0; --rows, from += width, to += LAYER_WIDTH)
                one_row(slot->table, from, to, count);
        };
        slot->first == 0 ? each(korvex::blend_nonzero<0>) : each(korvex::blend_nonzero<1>);
        return;
    }
    for (; rows > 0; --rows, from += width, to += LAYER_WIDTH)
        blend_sprite_row(*slot, transparent, from, to, static_cast<int>(count));
}

// The rows of a sprite block wholly inside the clip box: the narrow ones inlined where called so
// that a small block's rows take no call, the wide ones (sixteen pixels or more) in one call.
template <unsigned FIRST>
__attribute__((always_inline)) inline void narrow_rows(const uint8_t* table, const uint8_t* from,
                                                       size_t width, uint8_t* to, int rows) {
    for (; rows > 0; --rows, from += width, to += LAYER_WIDTH)
        blend_nonzero_words<FIRST>(table, from, to, width);
}

// Blocks 4, 8, 16 or 32 pixels wide, the usual small sprites: a row is one word or up to four,
// each skipped when all 0, and its pixels are unrolled.
template <unsigned FIRST, size_t W>
__attribute__((always_inline)) inline void word_rows(const uint8_t* table, const uint8_t* from,
                                                     uint8_t* to, int rows) {
    using Word = std::conditional_t<W == 4, uint32_t, uint64_t>;
    for (; rows > 0; --rows, from += W, to += LAYER_WIDTH) {
        Word w;
        std::memcpy(&w, from, sizeof w);
        if (w) blend_nonzero_plain<FIRST>(table, from, to, sizeof w);
        for (size_t i = 8; i < W; i += 8) {
            uint64_t more;
            std::memcpy(&more, from + i, 8);
            if (more) blend_nonzero_plain<FIRST>(table, from + i, to + i, 8);
        }
    }
}

template <unsigned FIRST>
__attribute__((noinline)) void wide_rows(const uint8_t* table, const uint8_t* from, size_t width,
                                         uint8_t* to, int rows) {
    if (width == 16) return word_rows<FIRST, 16>(table, from, to, rows);
    if (width == 32) return word_rows<FIRST, 32>(table, from, to, rows);
#ifdef KORVEX_BLEND_SSE2
    if (!blend_portable_only) {
        for (; rows > 0; --rows, from += width, to += LAYER_WIDTH)
            blend_nonzero_masked<FIRST>(table, from, to, width);
        return;
    }
#endif
    for (; rows > 0; --rows, from += width, to += LAYER_WIDTH)
        blend_nonzero_words<FIRST>(table, from, to, width);
}

template <unsigned FIRST>
__attribute__((always_inline)) inline void inside_rows(const uint8_t* table, const uint8_t* from,
                                                       size_t width, uint8_t* to, int rows) {
    if (width == 4) return word_rows<FIRST, 4>(table, from, to, rows);
    if (width == 8) return word_rows<FIRST, 8>(table, from, to, rows);
    if (width >= 16) return wide_rows<FIRST>(table, from, width, to, rows);
    narrow_rows<FIRST>(table, from, width, to, rows);
}

// The usual blended sprite: transparent, through a map that covers every colour but perhaps 0,
// wholly inside the clip box on a layer found in place (fixed cost: a few loads and compares,
// no call). False, with nothing drawn, for every other case.
inline bool put_blended_inside(int16_t layer, int x, int y, const uint8_t* block, int16_t map) {
    if (map < 1 || map > BLENDER_SLOTS || state.draw.solid_mode != 0) return false;
    const BlenderSlot& slot = state.blend.slots[map - 1];
    if (!slot.active || !covers_all(slot)) return false;
    int width = (block[0] | block[1] << 8) >> 3, height = block[2];
    const draw::Bounds box = draw::clip_bounds();
    if (x < box.x1 || y < box.y1 || x + width - 1 > box.x2 || y + height - 1 > box.y2 ||
        width == 0 || height == 0)
        return false;
    uint8_t* to = layer_pixels_in_place(layer);
    if (!to) return false;
    to += y * LAYER_WIDTH + x;
    const uint8_t* from = block + 4;
    auto count = static_cast<size_t>(width);
    slot.first == 0 ? inside_rows<0>(slot.table, from, count, to, height)
                    : inside_rows<1>(slot.table, from, count, to, height);
    return true;
}

} // namespace

extern "C" {

KORVEX_API void box_fill_blended(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 int16_t colour, int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot) return;
    int left = std::max<int>(x1, 0), right = std::min<int>(x2, LAYER_WIDTH - 1);
    int top = std::max<int>(y1, 0), bottom = std::min<int>(y2, LAYER_HEIGHT - 1);
    uint8_t* pixels = layer_map(layer);
    auto c = static_cast<uint8_t>(colour);
    if (left > right || top > bottom) return;
    size_t width = static_cast<size_t>(right - left + 1);
    if (c < slot->first || c > slot->last) {
        for (int y = top; y <= bottom; ++y)
            draw::fill_bytes(pixels + y * LAYER_WIDTH + left, c, width);
        return;
    }
    blend_rows(slot->table + (c - slot->first) * 256, pixels + top * LAYER_WIDTH + left,
               LAYER_WIDTH, width, bottom - top + 1);
}

KORVEX_API void sprite_put_blended(int16_t layer, int16_t x, int16_t y, const uint8_t* block,
                                   int16_t map) {
    if (block && put_blended_inside(layer, x, y, block, map)) return;
    put_blended_clipped(layer, x, y, block, map);
}

KORVEX_API void layer_copy_blended(int16_t source, int16_t destination, int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot || source == destination) return;
    if (covers_all(*slot)) {
        for_layer_pair(source, destination, [&](const uint8_t* from, uint8_t* to, uint32_t n) {
            blend_full_map(*slot, from, to, n);
        });
        return;
    }
    SourceRows rows(*slot);
    for_layer_pair(source, destination, [&](const uint8_t* from, uint8_t* to, uint32_t n) {
        blend_span(rows, from, to, n);
    });
}

} // extern "C"
