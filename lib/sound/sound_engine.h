// What the rest of the library calls of the sound engine.
#pragma once

#include <cstdint>

namespace korvex::sound {

// lib_close's sound steps: the card reset, its line masked and vector put back when the engine
// runs; the volume table released in any case.
void sound_shutdown();

// After writing a slot's bytes through the window (loaders, sound_unpack): writes the window
// back into the page store, where the interrupt handler reads the slots.
void slot_publish();

// Slot k's four pages start here, or -1 when k names no slot whose pages were all allocated.
int32_t slot_first_page(int16_t slot);
// The count of samples slot k plays (a slot that slot_first_page refuses is left alone).
void slot_length_set(int16_t slot, uint16_t length);

} // namespace korvex::sound
