// The sound engine's start-up and shutdown steps.
#pragma once

#include "lib/core/lib_steps.h"

namespace korvex {

// lib_init: where the sound slots lie in expanded memory, after the layers.
int16_t sound_slots_plan(const StartRequest& request);

} // namespace korvex
