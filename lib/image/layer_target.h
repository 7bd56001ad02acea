// Where a picture being loaded lands: picture pixel (c, r) goes to layer pixel (x + c, y + r).
// Pixels that would fall outside the layer's 320x200 are dropped rather than wrapped onto the
// next row or written past its 64,000 bytes, so no file and no position can reach memory
// beyond the layer.
//
// For tools that look at a whole picture, however large, a load may instead hand every row to
// a RowSink: each row is then read into a row buffer and passed on once the next row starts
// or the reader finishes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/image/picture_formats.h"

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
    LayerTarget(const LoadRequest& request, int32_t width, int32_t height)
        : pixels_(request.pixels), x_(request.x), y_(request.y), sink_(request.rows),
          height_(height) {
        if (sink_) {
            row_.resize(static_cast<size_t>(width));
            first_ = 0, last_ = width;
            return;
        }
        first_ = std::max<int32_t>(0, -x_);
        last_ = std::min<int32_t>(width, LAYER_WIDTH - x_);
    }

    // The part of picture row r that lands on the layer.
    RowSpan row(int32_t r) {
        if (sink_) return sink_row(r);
        RowSpan s;
        int32_t layer_row = y_ + r;
        if (layer_row < 0 || layer_row >= LAYER_HEIGHT || first_ >= last_) return s;
        s.at = pixels_ + (layer_row * LAYER_WIDTH + x_ + first_);
        s.first = first_;
        s.last = last_;
        return s;
    }

    // The reader has read all it will: the last row goes to the sink.
    void finish() {
        if (sink_ && pending_ >= 0) sink_->row(pending_, row_.data(), last_);
        pending_ = -1;
    }

  private:
    RowSpan sink_row(int32_t r) {
        finish();
        if (r < 0 || r >= height_) return {};
        pending_ = r;
        // Pixels a short file does not hold read as 0, as on a cleared layer.
        std::fill(row_.begin(), row_.end(), 0);
        return {row_.data(), 0, last_};
    }

    uint8_t* pixels_;
    int32_t x_, y_;
    int32_t first_, last_;
    RowSink* sink_;
    int32_t height_;
    std::vector<uint8_t> row_;
    int32_t pending_ = -1;
};

} // namespace korvex::image
