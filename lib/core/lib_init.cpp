// Start-up and shutdown of the library.
//
// lib_init lays out expanded memory under one handle: 4 pages per layer, then 4 per sound slot,
// then the user area (user_kb / 16 + 1 pages when user_kb is not 0), all counted in 16 bits.
// lib_close undoes, in a fixed order, whatever the flags say was done; each later subsystem's
// release step takes its place in that order.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/errors.h"
#include "lib/core/state.h"
#include "lib/image/fli_player.h"
#include "lib/input/mouse_service.h"
#include "lib/text/font_builtin.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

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

extern "C" {

KORVEX_API int16_t lib_init(int16_t layers, int16_t sound_slots, uint16_t user_kb) {
    CoreState& core = state.core;
    platform::Machine& pc = platform::machine();
    if (core.initialized == 1) {
        error_set(err::already_initialized);
        return 4;
    }
    std::memset(core.base_layer_used, 0, sizeof core.base_layer_used);
    font_record_install_platform();
    if (!pc.cpu_386) {
        error_set(err::no_386);
        return 1;
    }

    core.ems_page_count = 0;
    state.sound.sound_first_page = static_cast<uint16_t>(4 * layers);
    core.ems_user_page = static_cast<uint16_t>(4 * (layers + sound_slots));
    state.sound.sound_slot_count = static_cast<uint8_t>(sound_slots);

    uint16_t pages = static_cast<uint16_t>(4 * (layers + sound_slots));
    if (user_kb != 0) pages = static_cast<uint16_t>(pages + user_kb / 16 + 1);

    if (pages != 0) {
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
        // A request above 32,767 pages passes the signed test above; its allocation fails
        // and is reported as too little memory rather than as a start with no pages.
        if (status != platform::ems_status::ok) {
            error_set(err::ems_low);
            return 3;
        }
        core.ems_page_count = pages;
        core.ems_handle = handle;
        core.ems_frame = pc.ems.window_address();
        core.ems_window = pc.ems.window();

        if (sound_slots > 0) fill_blocks(1, layers + sound_slots, 128);
        if (layers > 0) {
            fill_blocks(1, layers, 0);
            ems_window_map(0);
        }
        // Only layers whose four pages were allocated exist: a count whose page plan wrapped
        // at 16 bits does not make layer numbers reach pages that are not there.
        auto whole = static_cast<uint16_t>(pages / 4);
        core.ems_layer_count = layers > 0 ? std::min(static_cast<uint16_t>(layers), whole) : 0;
    }
    // The game port poll joins here with its subsystem.
    mouse_startup();
    core.initialized = 1;
    return 0;
}

KORVEX_API void lib_close(void) {
    CoreState& core = state.core;
    if (core.initialized != 1) return;
    platform::Machine& pc = platform::machine();

    if (state.keyboard.keyboard_installed) {
        pc.interrupts.vector_set(platform::vec::keyboard,
                                 platform::far_address(state.keyboard.saved_keyboard_vector[0],
                                                       state.keyboard.saved_keyboard_vector[1]));
        pc.keyboard.set_bios_flags(state.keyboard.saved_shift_state);
        state.keyboard.keyboard_installed = 0;
    }
    mouse_shutdown();
    if (core.ems_page_count != 0) pc.ems.release(core.ems_handle);
    core.ems_layer_count = 0;
    for (int s = 0; s < 10; ++s) {
        if (!core.base_layer_used[s]) continue;
        pc.dos.memory_release(core.base_layer_segment[s]);
        core.base_layer_segment[s] = nullptr;
        core.base_layer_used[s] = 0;
    }
    blender_release_all();
    fli_shutdown();
    if (core.graphics_mode == 1) text_mode_set();
    core.initialized = 0;
}

KORVEX_API const char* lib_id(void) {
    return "Korvex v1.61 - game support library for the 320x200 screen with 256 colours";
}

KORVEX_API uint16_t lib_version(void) {
    return state.core.version_word;
}

} // extern "C"
