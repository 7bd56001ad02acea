// The clip box setter. The box is kept ordered but otherwise stored as given; drawing cuts it to
// the layer when it uses it (clip.h).
#include <algorithm>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"

using namespace korvex;

extern "C" KORVEX_API void clip_box_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DrawState& d = state.draw;
    d.clip_x1 = std::min(x1, x2);
    d.clip_x2 = std::max(x1, x2);
    d.clip_y1 = std::min(y1, y2);
    d.clip_y2 = std::max(y1, y2);
}
