// A rectangle of one layer drawn on another, clipped on the destination, colour 0 left out
// unless solid mode is on. Heights count in 8 bits.
//
// Both layers may live in expanded memory, so they are reached by mapping pages directly: two
// consecutive pages of the source (from the page of the rectangle's first pixel, at most page 2)
// into the window's first half, two of the destination into its second half. A rectangle that
// does not end within those 32 KB maps the pair of the row it reaches, so any rectangle is
// copied whole. Afterwards the pages mapped here are unmapped again (so that no page is ever shown
// twice) and ems_mapped_page is FFFFh: the next layer_map maps afresh. Source pixels off the
// layer are left out like the destination pixels outside the clip box. The maps are deferred
// (platform/devices/ems.h): the rows are reached where the model keeps the pages, so a block copy
// moves no page through the window.
#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/ems_window.h"
#include "lib/core/layer_pair.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "platform/machine.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

constexpr int32_t PAGE = static_cast<int32_t>(platform::EMS_PAGE_SIZE);

// Where one layer's bytes are found: directly, or through a half of the window.
class Side {
  public:
    Side(int16_t layer, uint8_t physical, int32_t first_pixel)
        : layer_(layer), physical_(physical), ems_(is_ems_layer(layer)) {
        if (!ems_) {
            direct_ = layer_map(layer);
            return;
        }
        show(std::max(first_pixel, 0));
    }

    // The address of bytes [offset, offset + n) of the layer, mapping the pair that holds them
    // if need be; *run is how many of them lie there in a row (the two pages of a pair need not
    // be neighbours while the maps are deferred).
    uint8_t* at(int32_t offset, int32_t n, int32_t* run) {
        *run = n;
        if (!ems_) return direct_ + offset;
        int32_t start = page_ * PAGE;
        if (offset < start || offset + n > start + 2 * PAGE) show(offset);
        int32_t within = offset - page_ * PAGE, k = within / PAGE, in_page = within % PAGE;
        if (k == 0 && in_page + n > PAGE && pages_[1] != pages_[0] + PAGE) *run = PAGE - in_page;
        return pages_[k] + in_page;
    }

    uint8_t* direct() const { return direct_; } // null for a layer in expanded memory

    // The address of bytes [offset, offset + n) if they lie in a row where the layer is reached
    // now (without mapping anything), else nullptr.
    uint8_t* whole(int32_t offset, int32_t n) const {
        if (!ems_) return direct_ + offset;
        int32_t within = offset - page_ * PAGE;
        if (within < 0 || within + n > 2 * PAGE) return nullptr;
        if (within < PAGE && within + n > PAGE && pages_[1] != pages_[0] + PAGE) return nullptr;
        return pages_[within / PAGE] + within % PAGE;
    }

    ~Side() {
        if (ems_) ems_unmap_pair(physical_);
    }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

  private:
    void show(int32_t offset) {
        page_ = std::min(offset / PAGE, 2);
        ems_map_pair(physical_, layer_, static_cast<uint16_t>(page_));
        // Maps of the other side move no bytes while deferred, so these stay good.
        auto& ems = platform::machine().ems;
        for (uint8_t k = 0; k < 2; ++k) pages_[k] = ems.shown_bytes(physical_ + k);
    }

    int16_t layer_;
    uint8_t physical_;
    bool ems_;
    int32_t page_ = 0;
    uint8_t* direct_ = nullptr;
    uint8_t* pages_[2] = {};
};

void copy_block(int16_t source, int x1, int y1, int x2, int y2, int16_t destination, int x, int y) {
    if (x2 < x1 || y2 < y1) return;
    int w = x2 - x1 + 1, h = (y2 - y1 + 1) & 0xFF;
    Side from(source, 0, LAYER_WIDTH * y1 + x1);
    Side to(destination, 2, LAYER_WIDTH * y + x);
    Bounds box = clip_bounds();
    Span rows = span_within(y, h, box.y1, box.y2);
    Span src_rows = span_within(y1, h, 0, LAYER_HEIGHT - 1);
    Span cols = span_within(x, w, box.x1, box.x2);
    Span src_cols = span_within(x1, w, 0, LAYER_WIDTH - 1);
    rows = Span{std::max(rows.first, src_rows.first), std::min(rows.last, src_rows.last)};
    cols = Span{std::max(cols.first, src_cols.first), std::min(cols.last, src_cols.last)};
    if (rows.empty() || cols.empty()) return;
    size_t n = static_cast<size_t>(cols.last - cols.first + 1);
    int32_t from_at = static_cast<int32_t>(LAYER_WIDTH * (y1 + rows.first) + x1 + cols.first);
    int32_t to_at = static_cast<int32_t>(LAYER_WIDTH * (y + rows.first) + x + cols.first);
    int rows_left = static_cast<int>(rows.last - rows.first + 1);
    int32_t extent = LAYER_WIDTH * (rows_left - 1) + static_cast<int32_t>(n);
    uint8_t* to_whole = to.whole(to_at, extent);
    const uint8_t* from_whole = from.whole(from_at, extent);
    auto each_row = [&](auto copy_row) {
        if (from_whole && to_whole) {
            const uint8_t* f = from_whole;
            uint8_t* t = to_whole;
            for (; rows_left > 0; --rows_left, f += LAYER_WIDTH, t += LAYER_WIDTH)
                copy_row(t, f, n);
            return;
        }
        for (; rows_left > 0; --rows_left, from_at += LAYER_WIDTH, to_at += LAYER_WIDTH)
            for (int32_t done = 0, left = static_cast<int32_t>(n); left > 0;) {
                int32_t to_run, from_run;
                uint8_t* t = to.at(to_at + done, left, &to_run);
                const uint8_t* f = from.at(from_at + done, left, &from_run);
                int32_t m = std::min(to_run, from_run);
                copy_row(t, f, static_cast<size_t>(m));
                done += m, left -= m;
            }
    };
    bool solid = state.draw.solid_mode != 0;
    // Two layer numbers that name the same memory (both the screen): pixel by pixel, in order.
    bool same = from.direct() != nullptr && from.direct() == to.direct();
    if (solid && !same && from_whole && to_whole) {
        copy_rows(to_whole, LAYER_WIDTH, from_whole, LAYER_WIDTH, n, rows_left);
        return;
    }
    if (same) {
        each_row([&](uint8_t* t, const uint8_t* f, size_t m) {
            for (size_t i = 0; i < m; ++i)
                if (f[i] != 0 || solid) t[i] = f[i];
        });
    } else if (solid) {
        each_row([&](uint8_t* t, const uint8_t* f, size_t m) { copy_bytes(t, f, m); });
    } else {
        each_row([&](uint8_t* t, const uint8_t* f, size_t m) { copy_nonzero(t, f, m); });
    }
}

} // namespace

extern "C" KORVEX_API void block_copy(int16_t source, int16_t x1, int16_t y1, int16_t x2,
                                      int16_t y2, int16_t destination, int16_t x, int16_t y) {
    if (source != destination) {
        auto& ems = platform::machine().ems;
        ems.window_defer();
        copy_block(source, x1, y1, x2, y2, destination, x, y);
        ems.window_settle();
    }
    ems_window_forget();
}
