// The ten blender map slots: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

constexpr int BLENDER_SLOTS = 10;

// One map: for a foreground colour f from first to last and a background colour b, the colour
// shown is table[(f - first) * 256 + b]. The table is base memory of (last - first + 1) * 256
// bytes while the slot is active.
struct BlenderSlot {
    uint8_t active = 0;
    uint8_t first = 0;
    uint8_t last = 0;
    uint8_t* table = nullptr;
};

struct BlendState {
    BlenderSlot slots[BLENDER_SLOTS]; // map n is slots[n - 1]
};

} // namespace korvex
