// Reaching layers that layer_map cannot show together: two expanded-memory layers at once for the
// whole-layer operations (layer_copy, the transparent, mask and blended copies: the window split
// in halves, then the recorded pages put back), and the direct page mapping of block_copy (which
// leaves the record cleared).
#pragma once

#include <algorithm>
#include <cstdint>

#include "korvex/korvex.h"
#include "lib/core/layer_size.h"
#include "lib/core/library_state.h"
#include "platform/devices/ems.h"
#include "platform/machine.h"

namespace korvex {

constexpr uint32_t HALF_WINDOW = platform::EMS_WINDOW_SIZE / 2;

// The same test layer_map makes: only reserved expanded-memory layers use the window.
inline bool is_ems_layer(int16_t layer) {
    return layer > 0 && static_cast<uint16_t>(layer) <= state.core.ems_layer_count;
}

// Physical pages `physical` and `physical` + 1 show pages `page` and `page` + 1 of the layer.
// A physical page that shows one of the two elsewhere is unmapped first: a page shown twice stays
// coherent on a real driver, but not in the copying form of the window (platform/devices/ems.h).
inline void ems_map_pair(uint8_t physical, int16_t layer, uint16_t page) {
    auto& ems = platform::machine().ems;
    uint16_t handle = state.core.ems_handle;
    uint16_t first = static_cast<uint16_t>(4 * (layer - 1) + page);
    for (uint8_t q = 0; q < 4; ++q) {
        uint16_t shown_handle, shown;
        ems.mapping(q, &shown_handle, &shown);
        if (shown_handle != handle || (shown != first && shown != first + 1)) continue;
        if (shown - first != q - physical) ems.map(q, 0xFFFF, handle); // not where it goes
    }
    ems.map(physical, first, handle);
    ems.map(static_cast<uint8_t>(physical + 1), static_cast<uint16_t>(first + 1), handle);
}

// The two physical pages show nothing, so that no later mapping can show a page twice.
inline void ems_unmap_pair(uint8_t physical) {
    auto& ems = platform::machine().ems;
    ems.map(physical, 0xFFFF, state.core.ems_handle);
    ems.map(static_cast<uint8_t>(physical + 1), 0xFFFF, state.core.ems_handle);
}

// One half of the split window: work over the first n bytes of physical pages 0-1 (source) and
// 2-3 (destination), a page at a time, at the addresses where the model keeps those bytes during
// a deferral (platform/devices/ems.h). The work treats each byte on its own, so the split cannot
// show.
template <class Work> void split_window_half(Work& work, uint32_t n) {
    auto& ems = platform::machine().ems;
    constexpr uint32_t PAGE = platform::EMS_PAGE_SIZE;
    for (uint8_t k = 0; k < 2 && k * PAGE < n; ++k)
        work(ems.shown_bytes(k), ems.shown_bytes(static_cast<uint8_t>(2 + k)),
             std::min(PAGE, n - k * PAGE));
}

// Runs work(source bytes, destination bytes, count) over the 64,000 bytes of two different
// layers: in two halves through the split window when both live in expanded memory, else at
// once through layer_map. Afterwards the window shows what ems_mapped_page records (nothing, when
// it records nothing). `second_half` is what the second half covers: the rest of the layer, or
// (for layer_copy, which moves whole pages) all 32 KB. The maps are those of the split walk, but
// the model only moves the pages whose place differs at the end.
template <class Work>
void for_layer_pair(int16_t source, int16_t destination, Work work,
                    uint32_t second_half = LAYER_BYTES - HALF_WINDOW) {
    if (is_ems_layer(source) && is_ems_layer(destination)) {
        auto& ems = platform::machine().ems;
        ems.window_defer();
        ems_map_pair(0, source, 0);
        ems_map_pair(2, destination, 0);
        split_window_half(work, HALF_WINDOW);
        ems_map_pair(0, source, 2);
        ems_map_pair(2, destination, 2);
        split_window_half(work, second_half);
        if (state.core.ems_mapped_page != 0xFFFF) {
            ems_window_map(state.core.ems_mapped_page);
        } else {
            ems_unmap_pair(0);
            ems_unmap_pair(2);
        }
        ems.window_settle();
        return;
    }
    const uint8_t* from = layer_map(source);
    uint8_t* to = layer_map(destination);
    work(from, to, LAYER_BYTES);
}

} // namespace korvex
