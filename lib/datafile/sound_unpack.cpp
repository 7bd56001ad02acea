// Sound packets: a length stored most significant byte first (its low 16 bits count), then
// that many unsigned 8-bit samples, into a sound slot: the slot's length is set, its 64 KB
// filled with silence (128) and the samples written from its start.
//
// Slot numbers go from 1 to sound_slot_count, and only slots whose four pages lib_init
// allocated: slot 0 or a negative one would reach a layer's pages, and a start without
// expanded memory leaves the count set over pages that do not exist.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/datafile/datafile_reader.h"
#include "lib/sound/sound_engine.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

bool slot_exists(int16_t slot) {
    if (slot < 1 || slot > state.sound.sound_slot_count) return false;
    uint32_t end = state.sound.sound_first_page + 4u * static_cast<uint32_t>(slot);
    return end <= state.core.ems_page_count;
}

} // namespace

extern "C" {

KORVEX_API int16_t sound_unpack(int16_t packet, int16_t slot) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, "SND")) return r;
    if (!slot_exists(slot)) return datafile::unpack_failure(4, err::sound_slot);
    uint16_t length;
    if (!datafile::length_read(length)) return datafile::packet_corrupt();
    state.sound.slot_length[slot] = length;
    ems_window_map(static_cast<uint16_t>(state.sound.sound_first_page + 4 * (slot - 1)));
    std::memset(state.core.ems_window, 128, platform::EMS_WINDOW_SIZE);
    if (!datafile::values_read(state.core.ems_window, length)) return datafile::packet_corrupt();
    // The sound card's handler reads slots from the page store, on another thread under SDL.
    sound::slot_publish();
    return 0;
}

} // extern "C"
