// Sound engine fields of the library state. lib_init lays out the sound slots.
#pragma once

#include <cstdint>

namespace korvex {

struct SoundState {
    uint16_t sound_first_page = 0;
    uint8_t sound_slot_count = 0;
    // The length of the sound in each slot, by slot number (1 to sound_slot_count).
    uint16_t slot_length[256] = {};
};

} // namespace korvex
