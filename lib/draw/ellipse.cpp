// Ellipse outlines by an integer walk along the longer radius. Points come in fours, mirrored
// in both axes, and each goes through the clip test; points that coincide are written twice.
// 64-bit arithmetic: the same values as 16-bit for radii up to 180, and no overflow above.
#include "korvex/korvex.h"
#include "lib/draw/clip.h"

using namespace korvex;
using namespace korvex::draw;

extern "C" KORVEX_API void ellipse_draw(int16_t layer, int16_t cx, int16_t cy, int16_t rx,
                                        int16_t ry, int16_t colour) {
    uint8_t* pixels = layer_map(layer);
    if (rx < 0 || ry < 0) return;
    Bounds box = clip_bounds();
    uint8_t c = static_cast<uint8_t>(colour);
    auto plot = [&](int x, int y) {
        if (box.contains(x, y)) pixels[LAYER_WIDTH * y + x] = c;
    };
    if (rx == 0) {
        for (int k = -ry; k <= ry; ++k) plot(cx, cy + k);
        return;
    }
    if (ry == 0) {
        for (int k = -rx; k <= rx; ++k) plot(cx + k, cy);
        return;
    }
    bool wide = ry <= rx; // the walk counts a along the longer radius
    int64_t A = wide ? rx : ry, B = wide ? ry : rx;
    auto plot_point = [&](int64_t a, int64_t b) {
        if (wide)
            plot(static_cast<int>(cx + a), static_cast<int>(cy + b));
        else
            plot(static_cast<int>(cx + b), static_cast<int>(cy + a));
    };
    auto plot_four = [&](int64_t a, int64_t b) {
        plot_point(a, b);
        plot_point(-a, b);
        plot_point(a, -b);
        plot_point(-a, -b);
    };
    int64_t a = 0, s = 0, b = B, L = A * A;
    int64_t e = -(L / 2), m = L / B;
    do {
        if (e > 0) {
            plot_four(a, b);
        } else {
            do {
                plot_four(a, b);
                ++a;
                s += B;
                e += s;
            } while (e <= 0);
        }
        L -= m;
        e -= L;
        --b;
    } while (b != 0);
    plot_point(a, 0);
    plot_point(-a, 0);
}
