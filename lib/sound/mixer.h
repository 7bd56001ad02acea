// The interrupt handler's work for one block: every busy voice summed into the accumulators,
// then converted into the half of the mixing buffer that has just been played.
#pragma once

#include "lib/sound/sound_state.h"

namespace korvex::sound {

// Steps 2 to 4 of the handler on the given state (the benchmarks run it on their own).
void mix_block(SoundState& s);

} // namespace korvex::sound
