// The core's start-up and shutdown steps: the processor check, expanded memory, base-memory
// layers and the display mode.
//
// Expanded memory lies under one handle: 4 pages per layer, then 4 per sound slot, then the user
// area (user_kb / 16 + 1 pages when user_kb is not 0), all counted in 16 bits.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/lib_steps.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace korvex {

namespace {

uint16_t planned_pages(const StartRequest& r) {
    auto pages = static_cast<uint16_t>(4 * (r.layers + r.sound_slots));
    if (r.user_kb != 0) pages = static_cast<uint16_t>(pages + r.user_kb / 16 + 1);
    return pages;
}

// Fills blocks last_block down to first_block, 64 KB each. Blocks past the pages allocated (a
// page plan that wrapped at 16 bits) cannot be mapped, and filling the window then would
// overwrite the pages it still shows: they are passed over.
void fill_blocks(int first_block, int last_block, uint8_t value) {
    int allocated = state.core.ems_page_count / 4;
    for (int n = std::min(last_block, allocated); n >= first_block; --n) {
        ems_window_map(static_cast<uint16_t>(4 * (n - 1)));
        std::memset(state.core.ems_window, value, platform::EMS_WINDOW_SIZE);
    }
}

} // namespace

int16_t base_layers_forget(const StartRequest&) {
    std::memset(state.core.base_layer_used, 0, sizeof state.core.base_layer_used);
    return 0;
}

int16_t cpu_check(const StartRequest&) {
    if (platform::machine().cpu_386) return 0;
    error_set(err::no_386);
    return 1;
}

int16_t ems_plan(const StartRequest& r) {
    state.core.ems_page_count = 0;
    state.core.ems_user_page = static_cast<uint16_t>(4 * (r.layers + r.sound_slots));
    return 0;
}

int16_t ems_reserve(const StartRequest& r) {
    CoreState& core = state.core;
    platform::Machine& pc = platform::machine();
    uint16_t pages = planned_pages(r);
    if (pages == 0) return 0; // no driver is looked for

    char name[8];
    pc.ems.device_name(name);
    if (std::memcmp(name, core.EMS_SIGNATURE, sizeof name) != 0) {
        error_set(err::no_emm);
        return 2;
    }
    if (static_cast<int16_t>(pc.ems.free_pages()) < static_cast<int16_t>(pages)) {
        error_set(err::ems_low);
        return 3;
    }
    uint8_t status = 0;
    uint16_t handle = pc.ems.allocate(pages, &status);
    // A request above 32,767 pages passes the signed test above; its allocation fails and is
    // reported as too little memory rather than as a start with no pages.
    if (status != platform::ems_status::ok) {
        error_set(err::ems_low);
        return 3;
    }
    core.ems_page_count = pages;
    core.ems_handle = handle;
    core.ems_frame = pc.ems.window_address();
    core.ems_window = pc.ems.window();

    // Sound slots start silent (128 for unsigned samples), layers black.
    if (r.sound_slots > 0) fill_blocks(1, r.layers + r.sound_slots, 128);
    if (r.layers > 0) {
        fill_blocks(1, r.layers, 0);
        ems_window_map(0);
    }
    // Only layers whose four pages were allocated exist: a count whose page plan wrapped at 16
    // bits does not make layer numbers reach pages that are not there.
    auto whole = static_cast<uint16_t>(pages / 4);
    core.ems_layer_count = r.layers > 0 ? std::min(static_cast<uint16_t>(r.layers), whole) : 0;
    return 0;
}

// ems_page_count keeps its value; the next lib_init resets it.
void ems_release() {
    CoreState& core = state.core;
    if (core.ems_page_count != 0) platform::machine().ems.release(core.ems_handle);
    core.ems_layer_count = 0;
}

void base_layers_release() {
    CoreState& core = state.core;
    for (int s = 0; s < 10; ++s) {
        if (!core.base_layer_used[s]) continue;
        platform::machine().dos.memory_release(core.base_layer_segment[s]);
        core.base_layer_segment[s] = nullptr;
        core.base_layer_used[s] = 0;
    }
}

void graphics_mode_end() {
    if (state.core.graphics_mode == 1) text_mode_set();
}

} // namespace korvex
