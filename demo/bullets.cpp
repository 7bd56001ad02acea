// The bullet pool and the emitters: ten firing patterns, each a number of volleys spaced by a
// number of frames; the per-frame pass that moves, draws and culls every bullet.
#include "demo/bullets.h"

#include <initializer_list>

#include "demo/aim.h"
#include "demo/demo_state.h"
#include "korvex/korvex.h"

namespace demo {

Bullet bullets[BULLET_COUNT];
Emitter emitters[EMITTER_COUNT];
// Newest first: trail[0] is where the head is this frame, and trail_update shifts the older points
// up by one.
TrailPoint trail[TRAIL_POINTS];
// Stays set after the head has left the play area, until the oldest trail point is outside too.
int16_t laser_active = 0;
// Index into bullets, meaningful only while laser_active is set.
int16_t laser_head = 0;

namespace {

int16_t aim_at_ship() {
    return aim_angle(game.turret_x, game.turret_y, game.ship_x, game.ship_y);
}

// Takes a free record for a bullet leaving the turret; -1 when the pool is full.
int place(int16_t kind, int16_t sprite) {
    int b = bullet_find_free();
    if (b < 0) return -1;
    Bullet& r = bullets[b];
    r.kind = kind;
    r.sprite = sprite;
    // Any value but 0 marks the record as taken, so the next call in the same volley gets another
    // one. Velocity, heading, rotation and timer still hold what the record's last bullet left, so
    // those a kind reads must be set before use.
    r.active = -1;
    r.x = static_cast<float>(game.turret_x);
    r.y = static_cast<float>(game.turret_y);
    return b;
}

void aimed(int16_t kind, int16_t sprite, int16_t theta, float speed, bool rotated) {
    int b = place(kind, sprite);
    if (b < 0) return;
    // The mask lets callers add offsets past a full turn: 240 + 30 becomes 14.
    theta &= 255;
    bullets[b].vx = dir_x[theta] * speed;
    bullets[b].vy = dir_y[theta] * speed;
    if (rotated) bullets[b].rotation = rotation_from_heading(theta);
}

void guided(int16_t kind, int16_t sprite, int16_t heading, int16_t timer) {
    int b = place(kind, sprite);
    if (b < 0) return;
    bullets[b].heading = static_cast<int16_t>(heading & 255);
    bullets[b].timer = timer;
}

void fire_volley(Emitter& e) {
    switch (e.pattern) {
    case 0: { // normal: straight at the ship's corner
        int b = place(0, 5);
        if (b < 0) break;
        Velocity v = pursuit_velocity(bullets[b].x, bullets[b].y, game.ship_x, game.ship_y);
        bullets[b].vx = v.valid ? v.vx : 0.0f;
        bullets[b].vy = v.valid ? v.vy : 0.0f;
        break;
    }
    case 1: // 3-way
        // With 256 steps to a turn, 226 is 30 steps to the other side of the aim.
        for (int16_t offset : {0, 30, 226}) aimed(0, 5, aim_at_ship() + offset, 2.0f, false);
        break;
    case 2: // 5-way, drawn rotated
        for (int16_t offset : {0, 20, 40, 236, 216})
            aimed(1, 4, aim_at_ship() + offset, 2.0f, true);
        break;
    case 3: // 8-way A/B: every other volley turned by 16
        // Flips between 16 and 0; emitter_start leaves 0 here, so the first volley is the turned
        // one.
        e.param = static_cast<int16_t>((e.param + 16) & 16);
        for (int16_t offset : {0, 31, 63, 95, 128, 159, 191, 223})
            aimed(0, 5, static_cast<int16_t>(e.param + offset), 2.0f, false);
        break;
    case 4: // spin single
        // Steps before firing: from the starting 184 the first shot leaves at 192, and 32 volleys
        // make a full turn.
        e.angle = static_cast<int16_t>((e.angle + 8) & 255);
        aimed(0, 5, e.angle, 1.0f, false);
        break;
    case 5: // spin double
        e.angle = static_cast<int16_t>((e.angle + 8) & 255);
        aimed(0, 5, e.angle, 1.0f, false);
        aimed(0, 5, static_cast<int16_t>(e.angle + 128), 1.0f, false);
        break;
    case 6: { // sweep about the aim fixed at the press
        int b = place(0, 5);
        if (b < 0) break;
        // Runs 2, 7 and so on to 52, then back. As angle starts 27 steps below the aim, the shots
        // swing from 25 below it to 25 above. A full pool breaks out before this line, so the
        // sweep resumes where it stopped.
        e.param = static_cast<int16_t>(e.param + e.step * 5);
        if (e.param >= 50) e.step = -1;
        if (e.param < 5) e.step = 1;
        int16_t theta = static_cast<int16_t>((e.angle + e.param + 256) & 255);
        bullets[b].vx = dir_x[theta] * 2.0f;
        bullets[b].vy = dir_y[theta] * 2.0f;
        break;
    }
    case 7: { // homing shot: its first update aims it
        int b = place(3, 5);
        if (b < 0) break;
        bullets[b].timer = e.param;
        bullets[b].vx = bullets[b].vy = 0.0f;
        break;
    }
    case 8: // two missiles curving in from either side
        // 128 would be straight away from the ship, so the pair leaves 10 steps to one side of
        // that and 11 to the other.
        guided(4, 3, static_cast<int16_t>(aim_at_ship() + 138), e.param);
        guided(4, 3, static_cast<int16_t>(aim_at_ship() + 117), e.param);
        break;
    case 9: { // homing laser, one at a time
        // All lasers would share one trail and one laser_head, so this volley is spent without a
        // shot.
        if (laser_active != 0) break;
        int16_t a = aim_at_ship();
        int b = place(5, 4);
        if (b < 0) break;
        bullets[b].heading = a;
        bullets[b].timer = e.param;
        laser_start(b, a);
        break;
    }
    default: break;
    }
}

void draw_plain(const Bullet& b) {
    sprite_put(1, round_half_even(b.x), round_half_even(b.y), sprites[b.sprite]);
}

void draw_rotated(const Bullet& b) {
    int16_t x = round_half_even(b.x), y = round_half_even(b.y);
    sprite_put_rotated(1, x, y, sprites[b.sprite], b.rotation, 100);
    // Put over the first sprite at the same spot and angle; b.sprite + 2 must stay below
    // SPRITE_COUNT.
    sprite_put_rotated(1, x, y, sprites[b.sprite + 2], b.rotation, 100);
}

} // namespace

void pools_reset() {
    for (auto& b : bullets) b = Bullet{};
    for (auto& e : emitters) e = Emitter{};
    for (auto& p : trail) p = TrailPoint{};
    laser_active = 0;
    laser_head = 0;
}

int emitter_find_free() {
    for (int e = 0; e < EMITTER_COUNT; ++e)
        if (emitters[e].active == 0) return e;
    return -1;
}

int bullet_find_free() {
    for (int b = 0; b < BULLET_COUNT; ++b) {
        if (bullets[b].active != 0) continue;
        // A head outside the play area is inactive, but trail_update still reads its position; a
        // new bullet here would pull the trail back to the turret.
        if (laser_active != 0 && b == laser_head) continue; // kept for the laser's trail
        return b;
    }
    return -1;
}

// The pattern must be 0 to 9, as it indexes setups unchecked. With no free emitter the call does
// nothing.
void emitter_start(int16_t pattern) {
    int i = emitter_find_free();
    if (i < 0) return;
    Emitter& e = emitters[i];
    e.pattern = pattern;
    e.active = -1;
    // Lowered before it is tested, so the first volley leaves on the next emitters_update.
    e.countdown = 0;
    e.param = 0;
    e.angle = 184;
    struct Setup {
        int16_t volleys, interval;
    };
    static constexpr Setup setups[10] = {{1, 10}, {1, 20}, {1, 12}, {2, 16}, {65, 0},
                                         {33, 0}, {41, 3}, {1, 0},  {1, 0},  {1, 0}};
    e.volleys = setups[pattern].volleys;
    e.interval = setups[pattern].interval;
    if (pattern == 6) {
        e.angle = static_cast<int16_t>((aim_at_ship() + 229) & 255);
        e.param = -3;
        e.step = 1;
    }
    // Handed to the bullet as its timer, which is also lowered before its test: 128 gives 127
    // steering frames.
    if (pattern == 7 || pattern == 8) e.param = 128;
    if (pattern == 9) e.param = 256;
}

void emitters_update() {
    for (Emitter& e : emitters) {
        if (e.active == 0) continue;
        // With 41 volleys at interval 3, shots fall on calls 1, 4, 7 and so on to 121; interval 0
        // fires on every call.
        e.countdown = static_cast<int16_t>(e.countdown - 1);
        if (e.countdown > 0) continue;
        e.countdown = e.interval;
        e.volleys = static_cast<int16_t>(e.volleys - 1);
        if (e.volleys == 0) e.active = 0;
        fire_volley(e);
    }
}

void bullets_update() {
    for (Bullet& b : bullets) {
        if (b.active == 0) continue;
        switch (b.kind) {
        case 0:
            b.x += b.vx;
            b.y += b.vy;
            draw_plain(b);
            break;
        case 1:
            b.x += b.vx;
            b.y += b.vy;
            draw_rotated(b);
            break;
        case 3:
        case 4:
        case 5: homing_update(b); break;
        default: break;
        }
        // Frees the record but leaves x and y, which the laser's trail goes on reading.
        if (outside_play_area(b.x, b.y)) b.active = 0;
    }
    // Must follow the loop, so that trail[0] takes the position the head has just reached.
    trail_update();
}

} // namespace demo
