// The drawing benchmarks' work done by Allegro 4 on 8-bit memory bitmaps (no display), under the
// names of draw_bench.cpp. Allegro's angles also run 256 to the turn, clockwise.
#include <cstring>

#include "allegro_start.h"
#include "bench_names.h"
#include "draw_fixtures.h"

namespace {

using namespace korvex::bench;

// create_bitmap_ex does not clear its memory, hence the explicit fill with 0. The caller owns the
// bitmap.
BITMAP* layer() {
    allegro_start();
    BITMAP* b = create_bitmap_ex(8, 320, 200);
    clear_to_color(b, 0);
    return b;
}

BITMAP* picture() {
    BITMAP* b = layer();
    auto p = half_zero_picture();
    for (int y = 0; y < 200; ++y) std::memcpy(b->line[y], p.data() + 320 * y, 320);
    return b;
}

// Pixels of value 0 are the holes: draw_sprite, rotate_sprite and stretch_sprite skip them on
// 8-bit bitmaps.
BITMAP* sprite(int size) {
    allegro_start();
    BITMAP* b = create_bitmap_ex(8, size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) b->line[r][c] = sprite_pixel(c, r, size);
    return b;
}

// op(to) timed on a cleared layer.
template <class Op> void on_layer(benchmark::State& s, Op op) {
    // The layer is cleared once, before the timing, and not between calls of op, so repeated calls
    // draw over earlier results.
    BITMAP* to = layer();
    time_loop(s, [&] { op(to); });
    destroy_bitmap(to);
}

// The sprite is built before the layer and destroyed after on_layer returns, so it stays valid for
// every call of op.
template <class Op> void sprite_on_layer(benchmark::State& s, int size, Op op) {
    BITMAP* spr = sprite(size);
    on_layer(s, [&](BITMAP* to) { op(to, spr); });
    destroy_bitmap(spr);
}

// Only the registration happens here; the picture is built when the case runs. The lambda copies
// the coordinates and so does not depend on this call's parameters. With masked set, source pixels
// of 0 are skipped.
void picture_onto_layer(const char* operation, const char* size, int sx, int sy, int dx, int dy,
                        int w, int h, bool masked) {
    add(operation, size, "allegro4", [=](benchmark::State& s) {
        BITMAP* from = picture();
        on_layer(s, [&](BITMAP* to) {
            masked ? masked_blit(from, to, sx, sy, dx, dy, w, h)
                   : blit(from, to, sx, sy, dx, dy, w, h);
        });
        destroy_bitmap(from);
    });
}

// Initialising this constant runs the lambda during static initialisation, which is what registers
// the cases; the value itself carries nothing.
const bool registered = [] {
    picture_onto_layer("layer_copy", "320x200", 0, 0, 0, 0, 320, 200, false);
    picture_onto_layer("layer_copy_transparent", "320x200", 0, 0, 0, 0, 320, 200, true);
    picture_onto_layer("block_copy", "64", 10, 10, 100, 60, 64, 64, false);
    picture_onto_layer("block_copy_transparent", "64", 10, 10, 100, 60, 64, 64, true);
    add("box_fill", "320x200", "allegro4", [](benchmark::State& s) {
        on_layer(s, [](BITMAP* to) { rectfill(to, 0, 0, 319, 199, 7); });
    });
    add_sweep("box_fill", "allegro4", [](benchmark::State& s, int n) {
        // rectfill and rect include both corners, so the far corner is x + n - 1: n = 16 covers x
        // to x + 15.
        int x = centred_x(n), y = centred_y(n);
        on_layer(s, [=](BITMAP* to) { rectfill(to, x, y, x + n - 1, y + n - 1, 7); });
    });
    add_sweep("box_draw", "allegro4", [](benchmark::State& s, int n) {
        int x = centred_x(n), y = centred_y(n);
        on_layer(s, [=](BITMAP* to) { rect(to, x, y, x + n - 1, y + n - 1, 7); });
    });
    add_sweep("sprite_put", "allegro4", [](benchmark::State& s, int n) {
        sprite_on_layer(s, n, [=](BITMAP* to, BITMAP* spr) {
            draw_sprite(to, spr, centred_x(n), centred_y(n));
        });
    });
    add("sprite_put_clipped", "16", "allegro4", [](benchmark::State& s) {
        // At (-7, 190) a 16x16 sprite loses its left 7 columns and bottom 6 rows, leaving 9 x 10 =
        // 90 pixels inside the layer.
        sprite_on_layer(s, 16, [](BITMAP* to, BITMAP* spr) { draw_sprite(to, spr, -7, 190); });
    });
    add_sweep("sprite_put_rotated", "allegro4", [](benchmark::State& s, int n) {
        sprite_on_layer(s, n, [=](BITMAP* to, BITMAP* spr) {
            // 37 of 256 steps is about 52 degrees, so the sprite's rows do not line up with the
            // layer's.
            rotate_sprite(to, spr, centred_x(n), centred_y(n), itofix(37));
        });
    });
    add_sweep("sprite_put_scaled", "allegro4", [](benchmark::State& s, int n) {
        // The source stays 16x16 in each case; n is the size it is stretched to.
        sprite_on_layer(s, 16, [=](BITMAP* to, BITMAP* spr) {
            stretch_sprite(to, spr, centred_x(n), centred_y(n), n, n);
        });
    });
    // A sprite taken from a picture: a blit into a bitmap of the rectangle's size.
    add_sweep("sprite_get", "allegro4", [](benchmark::State& s, int n) {
        BITMAP *from = picture(), *to = create_bitmap_ex(8, n, n);
        time_loop(s, [&] { blit(from, to, centred_x(n), centred_y(n), 0, 0, n, n); });
        destroy_bitmap(to), destroy_bitmap(from);
    });
    add("line", "50", "allegro4", [](benchmark::State& s) {
        // Both ends are drawn: x runs from 100 to 149 and y from 50 to 99, a diagonal of 50
        // pixels.
        on_layer(s, [](BITMAP* to) { line(to, 100, 50, 149, 99, 7); });
    });
    add("ellipse", "40x25", "allegro4", [](benchmark::State& s) {
        on_layer(s, [](BITMAP* to) { ellipse(to, 160, 100, 40, 25, 7); });
    });
    add("area_fill", "320x200", "allegro4", [](benchmark::State& s) {
        // The colour alternates 1, 2, 1, 2 (3 - 1 = 2, 3 - 2 = 1), because filling an area with
        // the colour it already has would leave nothing to do. The first fill replaces the cleared
        // layer's 0.
        int colour = 1;
        on_layer(s, [&](BITMAP* to) {
            floodfill(to, 160, 100, colour);
            colour = 3 - colour;
        });
    });
    add("area_fill", "100x100", "allegro4", [](benchmark::State& s) {
        BITMAP* to = layer();
        // The outline encloses x 101 to 200 and y 51 to 150, exactly 100x100. Its colour 9 differs
        // from the 0, 1 and 2 found inside, so the fill stops there. It is drawn once, outside the
        // timing.
        rect(to, 100, 50, 201, 151, 9);
        int colour = 1;
        time_loop(s, [&] {
            floodfill(to, 150, 100, colour);
            colour = 3 - colour;
        });
        destroy_bitmap(to);
    });
    return true;
}();

} // namespace
