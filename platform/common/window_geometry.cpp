/*
 * Computes where the picture lies in the window and maps pointer positions back onto it.
 * screen_point takes its rectangle from letterbox, so the pointer follows the same placement rules
 * as the picture. Nothing is kept between calls.
 */
#include "platform/common/window_geometry.h"

#include <algorithm>

namespace korvex::platform {

namespace {

// The largest w x h of shape aw:ah inside out_w x out_h, rounded to the nearest pixel.
Rect fit(int aw, int ah, int out_w, int out_h) {
    Rect r;
    long long w = out_w, h = out_h;
    // Compared by cross products, without division: 4:3 in 1000x600 gives 3000 > 2400, so the
    // height is kept and w = 4803 / 6 = 800.
    if (w * ah <= h * aw)
        h = (w * ah * 2 + aw) / (2 * aw);
    else
        w = (h * aw * 2 + ah) / (2 * ah);
    r.w = static_cast<int>(w);
    r.h = static_cast<int>(h);
    return r;
}

} // namespace

Size window_size(Aspect aspect, int scale) {
    return {320 * scale, (aspect == Aspect::square ? 200 : 240) * scale};
}

Rect letterbox(Aspect aspect, int output_w, int output_h) {
    if (output_w <= 0 || output_h <= 0) return {};
    Rect r;
    if (aspect == Aspect::square) {
        // 1000x700 holds 3 whole multiples, so 960x600; 0 means the output is narrower than 320 or
        // lower than 200.
        int whole = std::min(output_w / 320, output_h / 200);
        if (whole >= 1)
            r.w = 320 * whole, r.h = 200 * whole;
        else
            r = fit(320, 200, output_w, output_h);
    } else {
        r = fit(4, 3, output_w, output_h);
    }
    r.x = (output_w - r.w) / 2;
    r.y = (output_h - r.h) / 2;
    return r;
}

Point screen_point(Aspect aspect, Size window, Size output, Point at) {
    Rect r = letterbox(aspect, output.w, output.h);
    if (r.w <= 0 || r.h <= 0 || window.w <= 0 || window.h <= 0) return {};
    // Twice the output pixel's centre, so that the sums stay whole.
    long long cx = (2LL * at.x + 1) * output.w / window.w;
    long long cy = (2LL * at.y + 1) * output.h / window.h;
    auto onto = [](long long centre2, int start, int length, int pixels) {
        long long offset = centre2 - 2LL * start;
        if (offset < 0) return 0;
        long long p = offset * pixels / (2LL * length);
        // Past the right or bottom edge p reaches `pixels` or more, so it is held at the last one.
        return static_cast<int>(std::min<long long>(p, pixels - 1));
    };
    return {onto(cx, r.x, r.w, 320), onto(cy, r.y, r.h, 200)};
}

} // namespace korvex::platform
