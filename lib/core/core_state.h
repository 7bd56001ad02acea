// Fields of the library state owned by the core: start-up, errors, expanded memory, layers,
// display mode and the file byte.
#pragma once

#include <cstdint>

namespace korvex {

struct CoreState {
    uint16_t version_word = 0x013D;
    uint8_t initialized = 0;
    char EMS_SIGNATURE[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    uint16_t ems_frame = 0;        // segment of the window, as the service answers it
    uint8_t* ems_window = nullptr; // the window's memory (what the segment addresses)
    uint16_t ems_handle = 0;
    uint16_t ems_mapped_page = 0; // first logical page in the window; FFFFh = not recorded
    uint16_t ems_page_count = 0;
    uint8_t ems_move_request[18] = {};
    uint16_t ems_user_page = 0;
    // Expanded-memory layers that exist: set by a successful lib_init, 0 after lib_close.
    // Layer numbers above it resolve to the screen instead of unmapped pages.
    uint16_t ems_layer_count = 0;
    uint8_t* base_layer_segment[10] = {};
    uint8_t base_layer_used[10] = {};
    uint8_t graphics_mode = 0;
    uint8_t file_byte = 0;
    uint32_t saved_error_vector = 0;
    uint8_t error_code = 29;
};

} // namespace korvex
