// Layers and the expanded-memory window.
//
// layer_map keeps ems_mapped_page, the record of what the window holds, so that drawing on the
// same expanded-memory layer again costs no service call and a change of layer exactly four.
// Whole-layer copies between two expanded-memory layers split the window in halves and put the
// recorded pages back afterwards, so an address from layer_map stays good across them.
#include <cstring>

#include "korvex/byte_order.hpp"
#include "korvex/korvex.h"
#include "lib/core/ems_window.h"
#include "lib/core/errors.h"
#include "lib/core/layer_pair.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

using namespace korvex;

void korvex::ems_window_forget() {
    state.core.ems_mapped_page = 0xFFFF;
}

extern "C" {

KORVEX_API void ems_window_map(uint16_t first_page) {
    auto& ems = platform::machine().ems;
    state.core.ems_mapped_page = first_page;
    for (uint8_t p = 0; p < 4; ++p)
        ems.map(p, static_cast<uint16_t>(first_page + p), state.core.ems_handle);
}

// Positive numbers above the layers reserved (or with none reserved) resolve to the screen,
// like base-memory numbers that name no allocated slot.
KORVEX_API uint8_t* layer_map(int16_t layer) {
    CoreState& core = state.core;
    if (layer > 0) {
        if (!is_ems_layer(layer)) return platform::machine().vga.memory();
        uint16_t page = static_cast<uint16_t>((layer - 1) * 4);
        if (page != core.ems_mapped_page) ems_window_map(page);
        return core.ems_window;
    }
    if (layer < 0) {
        uint16_t slot = static_cast<uint16_t>(layer) & 0x7FFF;
        if (slot < 10 && core.base_layer_used[slot] == 1) return core.base_layer_segment[slot];
    }
    return platform::machine().vga.memory();
}

KORVEX_API uint8_t* layer_address(int16_t layer) {
    return layer_map(layer);
}

KORVEX_API void layer_copy(int16_t source, int16_t destination) {
    if (source == destination) return;
    // Between two expanded-memory layers the split window moves whole pages: 2 x 32 KB.
    for_layer_pair(
        source, destination,
        [](const uint8_t* from, uint8_t* to, uint32_t n) { std::memmove(to, from, n); },
        HALF_WINDOW);
}

KORVEX_API void layer_clear(int16_t layer) {
    std::memset(layer_map(layer), 0, LAYER_BYTES);
}

KORVEX_API uint8_t* base_layer_alloc(int16_t slot) {
    CoreState& core = state.core;
    uint16_t s = static_cast<uint16_t>(slot) & 0x7FFF;
    if (s >= 10 || core.base_layer_used[s] == 1) {
        error_set(err::base_memory_low);
        return nullptr;
    }
    uint8_t* memory = platform::machine().dos.memory_allocate(4000);
    if (!memory) {
        error_set(err::base_memory_low);
        return nullptr;
    }
    core.base_layer_segment[s] = memory;
    core.base_layer_used[s] = 1;
    std::memset(memory, 0, LAYER_BYTES);
    return memory;
}

} // extern "C"

namespace {

// Fills the move record (its 18-byte layout) and runs the service's region move.
uint16_t ems_area_move(uint8_t* base, uint32_t user_offset, uint16_t length, bool to_base) {
    CoreState& core = state.core;
    platform::EmsRegionSide ems_side;
    ems_side.type = 1;
    ems_side.handle = core.ems_handle;
    ems_side.offset = static_cast<uint16_t>(user_offset & 0x3FFF);
    ems_side.page = static_cast<uint16_t>((user_offset >> 14) + core.ems_user_page);
    platform::EmsRegionSide base_side;
    base_side.base = base;

    uint8_t* r = core.ems_move_request;
    auto put16 = [r](int at, uint16_t v) { korvex::le16_store(r + at, v); };
    korvex::le32_store(r, length);
    const platform::EmsRegionSide& src = to_base ? ems_side : base_side;
    const platform::EmsRegionSide& dst = to_base ? base_side : ems_side;
    r[4] = src.type, put16(5, src.handle), put16(7, src.offset), put16(9, src.page);
    r[11] = dst.type, put16(12, dst.handle), put16(14, dst.offset), put16(16, dst.page);

    uint8_t status = platform::machine().ems.move_region(length, src, dst);
    return static_cast<uint16_t>(status << 8);
}

} // namespace

extern "C" {

KORVEX_API uint16_t ems_area_get(void* destination, uint32_t user_offset, uint16_t length) {
    if (!destination) return 0;
    return ems_area_move(static_cast<uint8_t*>(destination), user_offset, length, true);
}

KORVEX_API uint16_t ems_area_put(const void* source, uint32_t user_offset, uint16_t length) {
    if (!source) return 0;
    return ems_area_move(const_cast<uint8_t*>(static_cast<const uint8_t*>(source)), user_offset,
                         length, false);
}

} // extern "C"
