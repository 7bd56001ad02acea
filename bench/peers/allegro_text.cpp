// Allegro 4 beside bench/text_bench.cpp: textout_ex with its 8x8 font, and translucent drawing
// through an 8-bit COLOR_MAP (rectfill in DRAW_MODE_TRANS, draw_trans_sprite), on 320x200 8-bit
// memory bitmaps.
#include "allegro_start.h"
#include "bench_names.h"
#include "draw_fixtures.h"

namespace {

using namespace korvex::bench;

constexpr const char* LINE = "Score 0012345  Lives 3  Pat 07"; // 30 characters

// This has static storage because Allegro's global color_map keeps pointing at it after a Peer is
// destroyed.
COLOR_MAP half_map;

// Each case builds its own Peer before timing: it starts Allegro, fills the blend table, points
// color_map at it and makes two patterned layers. The destructor frees the bitmaps only.
struct Peer {
    BITMAP* target = nullptr;
    BITMAP* source = nullptr;
    Peer() {
        allegro_start();
        for (int f = 0; f < PAL_SIZE; ++f)
            for (int b = 0; b < PAL_SIZE; ++b) half_map.data[f][b] = half_blend(f, b);
        color_map = &half_map;
        target = create_bitmap_ex(8, 320, 200);
        source = create_bitmap_ex(8, 320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                int i = y * 320 + x;
                // The target holds values 0 to 12 and the source 0 to 250, so the blend meets many
                // pairs. At x = 0, y = 1, i is 320: the target gets 320 % 13 = 8 and the source
                // 2240 % 251 = 232.
                target->line[y][x] = static_cast<unsigned char>(i % 13);
                source->line[y][x] = static_cast<unsigned char>(i * 7 % 251);
            }
    }
    ~Peer() {
        destroy_bitmap(target);
        destroy_bitmap(source);
    }
};

const bool registered = [] {
    add("text_print", "30_chars", "allegro4", [](benchmark::State& s) {
        Peer peer;
        // Thirty 8-pixel characters from x = 20 end at x = 259, so nothing is clipped.
        time_loop(s, [&] { textout_ex(peer.target, font, LINE, 20, 100, 15, -1); });
    });
    add_sweep("box_fill_blended", "allegro4", [](benchmark::State& s, int n) {
        Peer peer;
        int x = centred_x(n), y = centred_y(n);
        // The drawing mode is global to Allegro. solid_mode() after the loop puts it back;
        // otherwise the rectfill and line cases that run later would blend too.
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        time_loop(s, [&] { rectfill(peer.target, x, y, x + n - 1, y + n - 1, 200); });
        solid_mode();
    });
    add_sweep("sprite_put_blended", "allegro4", [](benchmark::State& s, int n) {
        Peer peer;
        BITMAP* sprite = create_bitmap_ex(8, n, n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) sprite->line[r][c] = sprite_pixel(c, r, n);
        // draw_trans_sprite looks pixels up in color_map whatever the drawing mode is, so no
        // drawing_mode call is needed here.
        time_loop(s, [&] { draw_trans_sprite(peer.target, sprite, centred_x(n), centred_y(n)); });
        destroy_bitmap(sprite);
    });
    add("layer_copy_blended", "320x200", "allegro4", [](benchmark::State& s) {
        Peer peer;
        // The whole source layer is passed as one 320x200 sprite.
        time_loop(s, [&] { draw_trans_sprite(peer.target, peer.source, 0, 0); });
    });
    return true;
}();

} // namespace
