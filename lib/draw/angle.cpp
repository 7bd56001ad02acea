// The byte angle from one point to another: one arctangent in double precision (single
// precision misrounds near halves), 0 up and growing clockwise. Straight down gives 127, the
// way the arctangent's quadrants fold. Differences are taken exactly, also where they would not
// fit in 16 bits.
#include <cmath>

#include "korvex/korvex.h"

extern "C" KORVEX_API int16_t angle_of(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return y1 < y2 ? 127 : 0;
    constexpr double pi = 3.14159265358979323846;
    long a = std::lround(128.0 * std::atan(static_cast<double>(dy) / dx) / pi);
    long result = a + 64 + (x2 < x1 ? 128 : 0);
    return static_cast<int16_t>(result & 0xFF);
}
