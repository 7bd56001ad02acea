// The guided kinds: homing shots re-aim every frame, missiles and the laser's head turn towards
// the ship three steps a frame; the laser is drawn along the head's last 51 positions.
#include "demo/aim.h"
#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "korvex/korvex.h"

namespace demo {

namespace {

// Lowers the timer unless it is 0; the bullet steers this frame while it is still above 0.
bool steering(Bullet& b) {
    if (b.timer != 0) b.timer = static_cast<int16_t>(b.timer - 1);
    return b.timer > 0;
}

void turn_and_fly(Bullet& b) {
    if (steering(b)) {
        int16_t t = aim_angle(round_half_even(b.x), round_half_even(b.y), game.ship_x, game.ship_y);
        b.heading =
            static_cast<int16_t>((b.heading + 3 * turn_direction(t, b.heading) + 256) & 255);
    }
    b.x += dir_x[b.heading] * 2.0f;
    b.y += dir_y[b.heading] * 2.0f;
    b.rotation = rotation_from_heading(b.heading);
}

void draw_trail(int sprite) {
    for (int n = TRAIL_POINTS - 1; n >= 0; n -= 5)
        sprite_put_rotated(1, round_half_even(trail[n].x), round_half_even(trail[n].y),
                           sprites[sprite], trail[n].rotation, 100);
}

} // namespace

void homing_update(Bullet& b) {
    switch (b.kind) {
    case 3: // homing shot
        if (steering(b)) {
            Velocity v = pursuit_velocity(b.x, b.y, game.ship_x, game.ship_y);
            if (v.valid) b.vx = v.vx, b.vy = v.vy; // on the ship's corner: keep going
        }
        b.x += b.vx;
        b.y += b.vy;
        sprite_put(1, round_half_even(b.x), round_half_even(b.y), sprites[b.sprite]);
        break;
    case 4: // missile
        turn_and_fly(b);
        sprite_put_rotated(1, round_half_even(b.x), round_half_even(b.y), sprites[b.sprite],
                           b.rotation, 100);
        break;
    case 5: // laser head: seen only through its trail
        turn_and_fly(b);
        break;
    default: break;
    }
}

void laser_start(int head, int16_t heading) {
    int16_t r = rotation_from_heading(heading);
    laser_active = 1;
    laser_head = static_cast<int16_t>(head);
    for (TrailPoint& p : trail)
        p = TrailPoint{static_cast<float>(game.turret_x), static_cast<float>(game.turret_y), r};
}

void trail_update() {
    if (laser_active == 0 || laser_head <= -1) return;
    for (int n = TRAIL_POINTS - 1; n >= 1; --n) trail[n] = trail[n - 1];
    const Bullet& head = bullets[laser_head];
    trail[0] = TrailPoint{head.x, head.y, head.rotation};
    if (outside_play_area(trail[TRAIL_POINTS - 1].x, trail[TRAIL_POINTS - 1].y)) {
        laser_active = 0;
        laser_head = -1;
    }
    draw_trail(4);
    if (game.laser_mode == 0) draw_trail(6);
}

} // namespace demo
