// The demo's angles: counter-clockwise from the right, 256 steps a turn, and the direction
// tables built from them at start-up, so that nothing per frame evaluates a sine or cosine.
#pragma once

#include <cstdint>

namespace demo {

// 3.1415927 / 128: one step of the demo angle, with pi written to eight digits.
constexpr double ANGLE_UNIT = 0.02454369296875;

extern float dir_x[256];
extern float dir_y[256];

void direction_tables_fill();

// Nearest integer, halves to even.
int16_t round_half_even(float v);

// Demo angle from one point to another: 63 minus the library's byte angle, so aimed shots
// leave one step clockwise of the exact direction (straight down is exact).
int16_t aim_angle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The library's byte angle for a demo heading; 256 stands for 0.
int16_t rotation_from_heading(int16_t h);
// -1, 0 or +1: one step from c towards t on the shorter side (+1 when exactly opposite).
int16_t turn_direction(int16_t t, int16_t c);

struct Velocity {
    float vx, vy;
    bool valid; // false when the rounded offset is zero in both axes: no direction
};
// Speed 1.5 from (px, py) straight at (tx, ty), from the rounded offset.
Velocity pursuit_velocity(float px, float py, int16_t tx, int16_t ty);

} // namespace demo
