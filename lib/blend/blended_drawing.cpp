// Drawing through a blender map: a filled box, a sprite block and a whole layer.
//
// Each pixel costs one table lookup, (colour - first) * 256 + background; a colour outside
// the map's range is drawn as itself, and an inactive map (or a number outside 1 to 10) draws
// nothing. The box is not clipped by the clip box, but it is cut to the layer so that no
// corner can reach outside the layer's 64,000 bytes; a box whose corners come in the wrong
// order is empty. The sprite is clipped by the clip box, taken within the layer.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/layer_pair.h"
#include "lib/core/state.h"
#include "lib/draw/row_ops.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;

// A whole-layer pass: colour 0 leaves the destination, every other colour goes through its row.
struct SourceRows {
    const uint8_t* row[256];
    explicit SourceRows(const BlenderSlot& slot) {
        std::memcpy(row, slot.rows, sizeof row);
        row[0] = blender_identity_row();
    }
};

// Eight pixels per step through 64-bit loads and one store, so the table lookups do not wait
// on stores that might alias the table.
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

// A row of the layer through one table row.
void blend_row(const uint8_t* table_row, uint8_t* p, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t d, out = 0;
        std::memcpy(&d, p + i, 8);
        for (int b = 0; b < 64; b += 8) out |= uint64_t{table_row[(d >> b) & 0xFF]} << b;
        std::memcpy(p + i, &out, 8);
    }
    for (; i < count; ++i) p[i] = table_row[p[i]];
}

// One sprite row. A map that covers every colour but perhaps 0 needs no row table: the entry
// is read straight from the table, one load fewer per pixel.
void blend_sprite_row(const BlenderSlot& slot, bool transparent, const uint8_t* from, uint8_t* to,
                      int count) {
    if (transparent && slot.first <= 1 && slot.last == 255) {
        const uint8_t* table = slot.table;
        unsigned first = slot.first;
        for (int i = 0; i < count; ++i)
            if (unsigned c = from[i]) to[i] = table[(c - first) * 256 + to[i]];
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

} // namespace

extern "C" {

KORVEX_API void box_fill_blended(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 int16_t colour, int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot) return;
    int left = std::max<int>(x1, 0), right = std::min<int>(x2, WIDTH - 1);
    int top = std::max<int>(y1, 0), bottom = std::min<int>(y2, HEIGHT - 1);
    uint8_t* pixels = layer_map(layer);
    auto c = static_cast<uint8_t>(colour);
    if (left > right || top > bottom) return;
    size_t width = static_cast<size_t>(right - left + 1);
    if (c < slot->first || c > slot->last) {
        for (int y = top; y <= bottom; ++y) draw::fill_bytes(pixels + y * WIDTH + left, c, width);
        return;
    }
    const uint8_t* row = slot->table + (c - slot->first) * 256;
    for (int y = top; y <= bottom; ++y) blend_row(row, pixels + y * WIDTH + left, width);
}

KORVEX_API void sprite_put_blended(int16_t layer, int16_t x, int16_t y, const uint8_t* block,
                                   int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot || !block) return;
    int width = (block[0] | block[1] << 8) >> 3;
    int height = block[2];
    const uint8_t* source = block + 4;
    const DrawState& draw = state.draw;
    int clip_left = std::max<int>(draw.clip_x1, 0),
        clip_right = std::min<int>(draw.clip_x2, WIDTH - 1);
    int clip_top = std::max<int>(draw.clip_y1, 0),
        clip_bottom = std::min<int>(draw.clip_y2, HEIGHT - 1);
    int first_column = std::max(0, clip_left - x),
        last_column = std::min(width - 1, clip_right - x);
    bool transparent = draw.solid_mode == 0;
    uint8_t* pixels = layer_map(layer);

    for (int r = 0; r < height; ++r) {
        int row = y + r;
        if (row < clip_top) continue;
        if (row > clip_bottom) break;
        const uint8_t* from = source + r * width + first_column;
        // Within the row, as the columns are clipped.
        uint8_t* to = pixels + (row * WIDTH + x + first_column);
        blend_sprite_row(*slot, transparent, from, to, last_column - first_column + 1);
    }
}

KORVEX_API void layer_copy_blended(int16_t source, int16_t destination, int16_t map) {
    const BlenderSlot* slot = blender_active(map);
    if (!slot || source == destination) return;
    SourceRows rows(*slot);
    for_layer_pair(source, destination, [&](const uint8_t* from, uint8_t* to, uint32_t n) {
        blend_span(rows, from, to, n);
    });
}

} // extern "C"
