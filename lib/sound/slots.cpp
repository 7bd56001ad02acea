// Sound slots: where each lies in expanded memory, and handing what was written into one over
// to the interrupt handler.
#include "korvex/korvex.h"
#include "lib/core/ems_window.h"
#include "lib/core/library_state.h"
#include "lib/sound/sound_engine.h"
#include "platform/machine.h"

namespace korvex::sound {

int32_t slot_first_page(int16_t slot) {
    const SoundState& s = state.sound;
    if (slot < 1 || slot > s.sound_slot_count) return -1;
    uint32_t first = s.sound_first_page + 4u * static_cast<uint32_t>(slot - 1);
    if (first + 4 > state.core.ems_page_count) return -1;
    return static_cast<int32_t>(first);
}

void slot_publish() {
    // The window lets go of the slot, so that no later mapping writes its pages back while the
    // handler reads them on another thread; the window record says nothing is mapped. The bytes
    // go into the store under the card's lock: the handler may be mixing that very slot (a sound
    // loaded again while it plays), and holds off for the one copy.
    platform::Machine& pc = platform::machine();
    pc.sound_card.lock();
    pc.ems.window_publish(true);
    pc.sound_card.unlock();
    ems_window_forget();
}

void slot_length_set(int16_t slot, uint16_t length) {
    if (slot_first_page(slot) >= 0) state.sound.slot_length[slot] = length;
}

} // namespace korvex::sound
