// Flood fill of the 4-connected area that has the seed's colour, inside the clip box.
//
// Runs of the area are painted as soon as they are found and kept on a stack in the library
// state until their rows above and below have been searched. A painted pixel no longer has the
// area's colour, so every run is found once and runs of one row never touch: the stack can
// never hold more than FILL_STACK_SIZE runs, whatever the layer holds, and the whole area is
// always filled. Nothing is allocated.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" KORVEX_API void area_fill(int16_t layer, int16_t x, int16_t y, int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    Bounds box = clip_bounds();
    if (!box.contains(x, y)) return; // the seed itself fails the clip test
    uint8_t target = pixels[LAYER_WIDTH * y + x];
    uint8_t fill = static_cast<uint8_t>(colour);
    if (target == fill) return;

    FillRun* stack = state.draw.fill_stack;
    int top = 0;
    // Paints the run of target pixels through (from, row) as far as the box allows and keeps it;
    // extends left only when asked, since a run found inside a parent's span starts after a
    // pixel already known not to be target. Returns the run's last column.
    auto take = [&](uint8_t* line, int row, int from, bool extend_left) {
        int x1 = from, x2 = from;
        if (extend_left)
            while (x1 > box.x1 && line[x1 - 1] == target) --x1;
        while (x2 < box.x2 && line[x2 + 1] == target) ++x2;
        std::memset(line + x1, fill, static_cast<size_t>(x2 - x1 + 1));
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
            for (int cx = run.x1; cx <= run.x2; ++cx) {
                if (line[cx] != target) continue;
                cx = take(line, row, cx, cx == run.x1) + 1;
            }
        }
    }
}
