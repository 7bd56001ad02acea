/*
 * Converts between points, headings and velocities for the demo's 256-step angles. The direction
 * tables hold zeros until direction_tables_fill has run.
 */
#include "demo/aim.h"

#include <cmath>

#include "korvex/korvex.h"

namespace demo {

float dir_x[256];
float dir_y[256];

void direction_tables_fill() {
    for (int a = 0; a < 256; ++a) {
        // Negated because screen y grows downwards while angles turn counter-clockwise.
        dir_y[a] = static_cast<float>(-std::sin(a * ANGLE_UNIT));
        dir_x[a] = static_cast<float>(std::cos(a * ANGLE_UNIT));
    }
}

int16_t round_half_even(float v) {
    // The default rounding mode rounds halves to even.
    return static_cast<int16_t>(std::nearbyint(v));
}

int16_t aim_angle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return static_cast<int16_t>((63 - angle_of(x1, y1, x2, y2)) & 255);
}

int16_t rotation_from_heading(int16_t h) {
    // Heading 64 gives 256 - 0, hence 256 in place of 0.
    return static_cast<int16_t>(256 - ((h + 192) & 255));
}

int16_t turn_direction(int16_t t, int16_t c) {
    if (t == c) return 0;
    // For t = 10, c = 250 this is 16, so +1 through the wrap.
    int r = (t - c + 256) % 256;
    return r > 128 ? -1 : 1;
}

Velocity pursuit_velocity(float px, float py, int16_t tx, int16_t ty) {
    int dx = round_half_even(px - static_cast<float>(tx));
    int dy = round_half_even(py - static_cast<float>(ty));
    if (dx == 0 && dy == 0) return {0.0f, 0.0f, false};
    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    // The offset points away from the target, so -1.5 turns it round.
    return {static_cast<float>(dx) * -1.5f / d, static_cast<float>(dy) * -1.5f / d, true};
}

} // namespace demo
