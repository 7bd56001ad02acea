// The address of an allocated base-memory layer, found in place: for drawing a small sprite, the
// call to layer_map costs more than its pixels. Null for every other number, which goes through
// layer_map (it gives the same address for these).
#pragma once

#include <cstdint>

#include "lib/core/library_state.h"

namespace korvex {

inline uint8_t* base_layer_pixels(int16_t layer) {
    if (layer >= 0) return nullptr;
    uint16_t slot = static_cast<uint16_t>(layer) & 0x7FFF;
    if (slot < 10 && state.core.base_layer_used[slot] == 1)
        return state.core.base_layer_segment[slot];
    return nullptr;
}

} // namespace korvex
