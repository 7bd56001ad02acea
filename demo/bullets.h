// The bullet pool, the emitters that fill it and the homing laser's trail.
#pragma once

#include <cstdint>

namespace demo {

struct Bullet {
    int16_t kind = 0;   // 0 plain, 1 rotated, 3 homing shot, 4 missile, 5 laser head
    int16_t active = 0; // -1 while it flies
    int16_t sprite = 0;
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    int16_t heading = 0;  // demo angle, guided kinds
    int16_t rotation = 0; // byte angle for the rotated put, 1 to 256
    int16_t timer = 0;    // steering frames left, guided kinds
};

struct Emitter {
    int16_t pattern = 0;
    int16_t active = 0;
    int16_t countdown = 0;
    int16_t interval = 0;
    int16_t volleys = 0;
    int16_t param = 0;
    int16_t step = 0;
    int16_t angle = 0;
};

struct TrailPoint {
    float x = 0, y = 0;
    int16_t rotation = 0;
};

constexpr int BULLET_COUNT = 101;
constexpr int EMITTER_COUNT = 16;
constexpr int TRAIL_POINTS = 51;

extern Bullet bullets[BULLET_COUNT];
extern Emitter emitters[EMITTER_COUNT];
extern TrailPoint trail[TRAIL_POINTS];
extern int16_t laser_active;
extern int16_t laser_head;

// Everything back to the start: all records free, no laser.
void pools_reset();

int emitter_find_free();
int bullet_find_free();
void emitter_start(int16_t pattern);
void emitters_update();
void bullets_update();

// The guided kinds and the laser (homing.cpp).
void homing_update(Bullet& b);
void laser_start(int head, int16_t heading);
void trail_update();

// Whether a point has left the play area: the screen with 70 pixels on every side.
inline bool outside_play_area(float x, float y) {
    return x < -70.0f || y < -70.0f || x > 390.0f || y > 270.0f;
}

} // namespace demo
