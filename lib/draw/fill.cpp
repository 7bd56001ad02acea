// Flood fill of the 4-connected area that has the seed's colour, inside the clip box.
//
// Runs of the area are painted as soon as they are found and kept on a stack in the library
// state until their rows above and below have been searched. A painted pixel no longer has the
// area's colour, so every run is found once and runs of one row never touch: the stack can
// never hold more than FILL_STACK_SIZE runs, whatever the layer holds, and the whole area is
// always filled. Nothing is allocated. Rows are searched eight bytes at a time.
#include <bit>
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"
#include "lib/draw/row_ops.h"

using namespace korvex;
using namespace korvex::draw;

namespace {

constexpr uint64_t ONES = 0x0101010101010101ull;

uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Index of the lowest byte of v that is not 0 (v != 0), on either byte order.
int first_nonzero_byte(uint64_t v) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(v) / 8;
    else
        return std::countl_zero(v) / 8;
}

// The first x in [from, to] where line[x] == target, or to + 1.
int find_target(const uint8_t* line, int from, int to, uint8_t target) {
    if (from > to) return to + 1;
    const void* hit = std::memchr(line + from, target, static_cast<size_t>(to - from + 1));
    return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - line) : to + 1;
}

// The last x in [from, limit] such that line[from .. x] are all target (line[from] is).
int run_end(const uint8_t* line, int from, int limit, uint8_t target) {
    uint64_t pattern = ONES * target;
    int x = from;
    while (x + 8 <= limit + 1) {
        uint64_t diff = load8(line + x) ^ pattern;
        if (diff != 0) return x + first_nonzero_byte(diff) - 1;
        x += 8;
    }
    while (x <= limit && line[x] == target) ++x;
    return x - 1;
}

} // namespace

extern "C" KORVEX_API void area_fill(int16_t layer, int16_t x, int16_t y, int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Bounds box = clip_bounds();
    if (!box.contains(x, y)) return; // the seed itself fails the clip test
    uint8_t target = pixels[LAYER_WIDTH * y + x];
    uint8_t fill = static_cast<uint8_t>(colour);
    if (target == fill) return;

    FillRun* stack = state.draw.fill_stack;
    int top = 0;
    // Paints the run of target pixels through (from, row) as far as the box allows and keeps it.
    // A run found inside its parent's span past the span's first column starts after a pixel
    // already known not to be target, so only the others look left. Returns the last column.
    auto take = [&](uint8_t* line, int row, int from, bool look_left) {
        int x1 = from;
        if (look_left)
            while (x1 > box.x1 && line[x1 - 1] == target) --x1;
        int x2 = run_end(line, from, box.x2, target);
        fill_bytes(line + x1, fill, static_cast<size_t>(x2 - x1 + 1));
        if (top < FILL_STACK_SIZE)
            stack[top++] = FillRun{static_cast<int16_t>(row), static_cast<int16_t>(x1),
                                   static_cast<int16_t>(x2)};
        return x2;
    };

    take(pixels + LAYER_WIDTH * y, y, x, true);
    while (top > 0) {
        FillRun run = stack[--top];
        for (int row = run.y - 1; row <= run.y + 1; row += 2) {
            if (row < box.y1 || row > box.y2) continue;
            uint8_t* line = pixels + LAYER_WIDTH * row;
            for (int cx = find_target(line, run.x1, run.x2, target); cx <= run.x2;
                 cx = find_target(line, cx, run.x2, target))
                cx = take(line, row, cx, cx == run.x1) + 2;
        }
    }
}
