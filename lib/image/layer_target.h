// Where a picture being loaded lands: picture pixel (c, r) goes to layer pixel (x + c, y + r).
// Pixels that would fall outside the layer's 320x200 are dropped rather than wrapped onto the
// next row or written past its 64,000 bytes, so no file and no position can reach memory
// beyond the layer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lib/core/layer_size.h"

namespace korvex::image {

// Picture columns [first, last) of one row land on the layer, column first at `at`.
struct RowSpan {
    uint8_t* at = nullptr;
    int32_t first = 0, last = 0;
    bool empty() const { return first >= last; }
    int32_t count() const { return last - first; }
};

class LayerTarget {
  public:
    LayerTarget(uint8_t* pixels, int16_t x, int16_t y, int32_t width)
        : pixels_(pixels), x_(x), y_(y) {
        first_ = std::max<int32_t>(0, -x_);
        last_ = std::min<int32_t>(width, LAYER_WIDTH - x_);
    }

    // The part of picture row r that lands on the layer.
    RowSpan row(int32_t r) const {
        RowSpan s;
        int32_t layer_row = y_ + r;
        if (layer_row < 0 || layer_row >= LAYER_HEIGHT || first_ >= last_) return s;
        s.at = pixels_ + (layer_row * LAYER_WIDTH + x_ + first_);
        s.first = first_;
        s.last = last_;
        return s;
    }

  private:
    uint8_t* pixels_;
    int32_t x_, y_;
    int32_t first_, last_;
};

} // namespace korvex::image
