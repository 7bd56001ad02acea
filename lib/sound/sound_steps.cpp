/*
 * Stores the slot placement from which slot_first_page works out page numbers.
 */
#include "lib/sound/sound_steps.h"

#include "lib/core/library_state.h"

namespace korvex {

int16_t sound_slots_plan(const StartRequest& request) {
    // Each layer takes four pages, so 3 layers put slot 1 at page 12.
    state.sound.sound_first_page = static_cast<uint16_t>(4 * request.layers);
    state.sound.sound_slot_count = static_cast<uint8_t>(request.sound_slots);
    return 0;
}

} // namespace korvex
