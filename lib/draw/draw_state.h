// Drawing fields of the library state: solid mode, then the clip box directly behind it.
#pragma once

#include <cstdint>

namespace korvex {

struct DrawState {
    int16_t solid_mode = 0; // 1: colour 0 of a sprite block is drawn like any other colour
    int16_t clip_x1 = 0;
    int16_t clip_x2 = 319;
    int16_t clip_y1 = 0;
    int16_t clip_y2 = 199;
};

} // namespace korvex
