// Drawing one sprite block into another. The destination's own rectangle takes the place of the
// clip box; a source pixel always lands at its own place, so negative positions cut the source's
// first rows and columns. The destination's header is left as it is. When the two blocks share
// memory, pixels are moved one at a time in the documented order, which a source pixel already
// overwritten can show.
#include <cstdint>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"
#include "lib/draw/sprite_block.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" KORVEX_API void sprite_put_into(void* destination, int16_t x, int16_t y,
                                           const void* source) {
    if (!destination || !source) return;
    Block d = block_read(destination);
    Block s = block_read(source);
    uint8_t* out = static_cast<uint8_t*>(destination) + 4;
    Span rows = span_within(y, s.height, 0, d.height - 1);
    Span cols = span_within(x, s.width, 0, d.width - 1);
    if (rows.empty() || cols.empty()) return;
    bool solid = state.draw.solid_mode != 0;
    size_t n = static_cast<size_t>(cols.last - cols.first + 1);
    auto from_at = reinterpret_cast<uintptr_t>(s.pixels);
    auto out_at = reinterpret_cast<uintptr_t>(out);
    if (from_at < out_at + static_cast<uintptr_t>(d.width) * d.height &&
        out_at < from_at + static_cast<uintptr_t>(s.width) * s.height) {
        for (int64_t r = rows.first; r <= rows.last; ++r)
            for (int64_t c = cols.first; c <= cols.last; ++c) {
                uint8_t p = s.pixels[r * s.width + c];
                if (p != 0 || solid) out[(y + r) * d.width + x + c] = p;
            }
        return;
    }
    for (int64_t r = rows.first; r <= rows.last; ++r) {
        const uint8_t* from = s.pixels + r * s.width + cols.first;
        uint8_t* to = out + (y + r) * d.width + x + cols.first;
        if (solid)
            std::memmove(to, from, n);
        else
            copy_nonzero(to, from, n);
    }
}
