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

// The same for a base-memory layer or an expanded-memory layer whose pages the window already
// holds (what layer_map gives there without a service call). Null for the rest, which need
// layer_map: the screen, unallocated numbers, an expanded-memory layer not in the window.
inline uint8_t* layer_pixels_in_place(int16_t layer) {
    const CoreState& core = state.core;
    if (layer > 0)
        return static_cast<uint16_t>(layer) <= core.ems_layer_count &&
                       static_cast<uint16_t>((layer - 1) * 4) == core.ems_mapped_page
                   ? core.ems_window
                   : nullptr;
    return base_layer_pixels(layer);
}

} // namespace korvex
