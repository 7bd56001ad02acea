// The same demo frame composed with Allegro 4 on 8-bit memory bitmaps: the background blitted
// onto the work bitmap, three lines of text, every bullet and the laser drawn as the demo
// draws them (plain sprites with draw_sprite, turned ones with rotate_sprite), the aiming line,
// the turret and the ship.
#include <benchmark/benchmark.h>

#include <cmath>

#include "allegro_start.h"
#include "demo/aim.h"
#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "demo_scene.h"

namespace bench {

namespace {

// The block starts with two 16-bit little-endian words, the width times eight and the height; the
// pixels follow row by row from byte 4. Bytes 128, 0, 16, 0 give 128 >> 3 = 16 wide and 16 high,
// so 256 pixels are read. The caller must destroy the bitmap.
BITMAP* sprite_bitmap(const uint8_t* block) {
    int w = (block[0] | block[1] << 8) >> 3, h = block[2] | block[3] << 8;
    BITMAP* b = create_bitmap_ex(8, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->line[y][x] = block[4 + y * w + x];
    return b;
}

void BM_allegro_demo_frame_compose(benchmark::State& s) {
    demo_scene_prepare();
    korvex::bench::allegro_start();
    BITMAP* background = create_bitmap_ex(8, 320, 200);
    BITMAP* work = create_bitmap_ex(8, 320, 200);
    clear_to_color(background, 0);
    BITMAP* sprites[demo::SPRITE_COUNT];
    for (int k = 0; k < demo::SPRITE_COUNT; ++k) sprites[k] = sprite_bitmap(demo::sprites[k]);
    auto at = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    // The mask keeps the low byte, so a negative rotation wraps into Allegro's 256-step turn: -64
    // becomes 192.
    auto turned = [&](BITMAP* sprite, float x, float y, int16_t rotation) {
        rotate_sprite(work, sprite, at(x), at(y), itofix(rotation & 255));
    };

    for (auto _ : s) {
        // The bullet loop adds velocities to the shared demo::bullets in place, so this call has
        // to come before it in each pass; its cost is inside the timing.
        demo_scene_restore();
        blit(background, work, 0, 0, 0, 0, 320, 200);
        // Background colour -1 leaves the pixels between the strokes untouched.
        textout_ex(work, font, " 10 : H.Laser long", 10, 48, 15, -1);
        textout_ex(work, font, "sprite : 127", 10, 56, 15, -1);
        textout_ex(work, font, " angle : 192", 10, 64, 15, -1);
        for (demo::Bullet& b : demo::bullets) {
            if (!b.active) continue;
            b.x += b.vx, b.y += b.vy;
            // A kind without a case is still moved above, but not drawn. Kind 1 is two turned
            // sprites at one position, the second lying over the first.
            switch (b.kind) {
            case 0:
            case 3: draw_sprite(work, sprites[b.sprite], at(b.x), at(b.y)); break;
            case 1:
                turned(sprites[b.sprite], b.x, b.y, b.rotation);
                turned(sprites[b.sprite + 2], b.x, b.y, b.rotation);
                break;
            case 4: turned(sprites[b.sprite], b.x, b.y, b.rotation); break;
            default: break;
            }
        }
        // Every fifth trail point is drawn, from the last index down. Sprite 4 is finished for the
        // whole trail before sprite 6 starts, so sprite 6 ends on top wherever they overlap.
        for (int n = demo::TRAIL_POINTS - 1; n >= 0; n -= 5)
            turned(sprites[4], demo::trail[n].x, demo::trail[n].y, demo::trail[n].rotation);
        for (int n = demo::TRAIL_POINTS - 1; n >= 0; n -= 5)
            turned(sprites[6], demo::trail[n].x, demo::trail[n].y, demo::trail[n].rotation);
        line(work, 167, 57, 167, 107, 1);
        draw_sprite(work, sprites[0], 160, 50);
        draw_sprite(work, sprites[1], demo::game.ship_x, demo::game.ship_y);
        benchmark::ClobberMemory();
    }
    for (BITMAP* b : sprites) destroy_bitmap(b);
    destroy_bitmap(work);
    destroy_bitmap(background);
    demo_scene_finish();
}
BENCHMARK(BM_allegro_demo_frame_compose)
    ->Name("demo_frame/full_pool/allegro4")
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace bench
