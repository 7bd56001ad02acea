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
    // For every colour c, the 256 bytes that c over each background gives: its table row when
    // the map covers c, else a row of c. Set at creation (range and table are fixed until the
    // release), so the drawing loops need no range test.
    const uint8_t* rows[256] = {};
};

struct BlendState {
    BlenderSlot slots[BLENDER_SLOTS]; // map n is slots[n - 1]
};

} // namespace korvex
