// Blender map slots: creating, editing and releasing the ten maps.
//
// A map's colour range is fixed from creation to release; its table lives in base memory and
// starts as "every covered colour draws as itself". Map numbers outside 1 to 10 name no slot:
// setting, freeing and drawing ignore them like inactive slots, reading answers -1, and
// creating refuses them (result 3, error 22) together with a first colour above the last.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace korvex {

namespace {

// Row c of `outside` is 256 bytes of c: the row of a colour the map does not cover.
struct FixedRows {
    uint8_t outside[256 * 256];
    uint8_t identity[256];
    FixedRows() {
        for (int c = 0; c < 256; ++c) {
            std::memset(outside + c * 256, c, 256);
            identity[c] = static_cast<uint8_t>(c);
        }
    }
};

const FixedRows& fixed_rows() {
    static const FixedRows rows;
    return rows;
}

BlenderSlot* slot_of(int16_t map) {
    if (map < 1 || map > BLENDER_SLOTS) return nullptr;
    return &state.blend.slots[map - 1];
}

void release(BlenderSlot& slot) {
    platform::machine().dos.memory_release(slot.table);
    slot = BlenderSlot{};
}

} // namespace

const uint8_t* blender_identity_row() {
    return fixed_rows().identity;
}

BlenderSlot* blender_active(int16_t map) {
    BlenderSlot* slot = slot_of(map);
    return slot && slot->active ? slot : nullptr;
}

void blender_release_all() {
    for (BlenderSlot& slot : state.blend.slots)
        if (slot.active) release(slot);
}

} // namespace korvex

using namespace korvex;

extern "C" {

KORVEX_API int16_t blender_create(int16_t map, int16_t first, int16_t last) {
    BlenderSlot* slot = slot_of(map);
    uint8_t lo = static_cast<uint8_t>(first), hi = static_cast<uint8_t>(last);
    if (!slot || lo > hi) {
        error_set(err::blender_incompatible);
        return 3;
    }
    if (slot->active) {
        error_set(err::blender_allocated);
        return 2;
    }
    unsigned rows = static_cast<unsigned>(hi) - lo + 1;
    uint8_t* table = platform::machine().dos.memory_allocate(static_cast<uint16_t>(rows * 16));
    if (!table) {
        error_set(err::base_memory_low);
        return 1;
    }
    for (unsigned k = 0; k < rows; ++k) std::memset(table + k * 256, static_cast<int>(lo + k), 256);
    slot->active = 1;
    slot->first = lo;
    slot->last = hi;
    slot->table = table;
    for (unsigned c = 0; c < 256; ++c)
        slot->rows[c] =
            c >= lo && c <= hi ? table + (c - lo) * 256 : fixed_rows().outside + c * 256;
    return 0;
}

KORVEX_API void blender_set(int16_t map, int16_t foreground, int16_t background, int16_t colour) {
    BlenderSlot* slot = blender_active(map);
    uint8_t f = static_cast<uint8_t>(foreground);
    if (!slot || f < slot->first || f > slot->last) return;
    slot->table[(f - slot->first) * 256 + static_cast<uint8_t>(background)] =
        static_cast<uint8_t>(colour);
}

KORVEX_API int16_t blender_get(int16_t map, int16_t foreground, int16_t background) {
    const BlenderSlot* slot = blender_active(map);
    uint8_t f = static_cast<uint8_t>(foreground);
    if (!slot || f < slot->first || f > slot->last) return -1;
    return slot->table[(f - slot->first) * 256 + static_cast<uint8_t>(background)];
}

KORVEX_API void blender_free(int16_t map) {
    if (BlenderSlot* slot = blender_active(map)) release(*slot);
}

} // extern "C"
