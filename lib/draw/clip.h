// The clip box as drawing code uses it. The box is stored as given (it may reach past the
// layer), so every clipped operation works with the box cut to the layer's 320 x 200: inside
// the layer that is the same pixel test, and no argument can lead a write outside the layer.
// Other subsystems that clip (text, blended sprites) use the same bounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lib/core/layer_size.h"
#include "lib/core/library_state.h"

namespace korvex::draw {

// An inclusive rectangle; empty when x1 > x2 or y1 > y2.
struct Bounds {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

constexpr Bounds LAYER_BOUNDS{0, 0, LAYER_WIDTH - 1, LAYER_HEIGHT - 1};

inline Bounds clip_bounds() {
    const DrawState& d = state.draw;
    return Bounds{std::max<int>(d.clip_x1, 0), std::max<int>(d.clip_y1, 0),
                  std::min<int>(d.clip_x2, LAYER_WIDTH - 1),
                  std::min<int>(d.clip_y2, LAYER_HEIGHT - 1)};
}

// The index range [first, last] of k in [0, count) for which start + k lies in [low, high];
// empty (first > last) when there is none. 64-bit so that any 16-bit start and count fit.
struct Span {
    int64_t first, last;
    bool empty() const { return first > last; }
};

inline Span span_within(int64_t start, int64_t count, int64_t low, int64_t high) {
    return Span{std::max<int64_t>(0, low - start), std::min<int64_t>(count - 1, high - start)};
}

} // namespace korvex::draw
