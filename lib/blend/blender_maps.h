// Blender map slots as the library's other subsystems reach them: the text routines draw
// through a map, the datafile reader fills one, shutdown releases them all.
#pragma once

#include <cstdint>

#include "lib/blend/blend_state.h"

namespace korvex {

// The slot of map number `map` when that slot is active; nullptr for an inactive slot and for
// numbers outside 1 to 10, so that no caller indexes past the ten slots.
BlenderSlot* blender_active(int16_t map);

// The table's size in bytes: 256 per covered foreground colour.
inline uint32_t blender_table_size(const BlenderSlot& slot) {
    return (static_cast<uint32_t>(slot.last) - slot.first + 1) * 256;
}

// The blending rule: c over b through the slot, or c itself when c lies outside the slot's
// foreground range. Never reads outside the table.
inline uint8_t blender_mix(const BlenderSlot& slot, uint8_t c, uint8_t b) {
    unsigned row = static_cast<unsigned>(c) - slot.first; // wraps above last for c < first
    if (row > static_cast<unsigned>(slot.last - slot.first)) return c;
    return slot.table[row * 256 + b];
}

// The identity row (b gives b): what colour 0 of a transparent source draws through.
const uint8_t* blender_identity_row();

// Shutdown: every active slot's table released and the slot marked inactive.
void blender_release_all();

} // namespace korvex
