// Window sizes and the letterboxed picture.
#include <gtest/gtest.h>

#include "platform/common/window_geometry.h"

namespace korvex::platform {
namespace {

TEST(Geometry, WindowSizeFollowsScaleAndAspect) {
    struct Case {
        Aspect aspect;
        int scale, w, h;
    };
    for (Case c : {Case{Aspect::monitor_4_3, 3, 960, 720},
                   {Aspect::monitor_4_3, 1, 320, 240},
                   {Aspect::monitor_4_3, 4, 1280, 960},
                   {Aspect::square, 3, 960, 600},
                   {Aspect::square, 2, 640, 400}}) {
        Size s = window_size(c.aspect, c.scale);
        EXPECT_EQ(s.w, c.w) << c.scale;
        EXPECT_EQ(s.h, c.h) << c.scale;
    }
}

TEST(Geometry, LetterboxIsTheBestCentredFit) {
    constexpr Aspect M = Aspect::monitor_4_3, S = Aspect::square;
    struct Case {
        Aspect aspect;
        int out_w, out_h;
        Rect expected;
    };
    const Case cases[] = {
        {M, 960, 720, {0, 0, 960, 720}},
        {M, 1920, 1440, {0, 0, 1920, 1440}},   // the same window on a 2x HiDPI screen
        {M, 1920, 1080, {240, 0, 1440, 1080}}, // pillarbox
        {M, 1280, 720, {160, 0, 960, 720}},
        {M, 960, 1000, {0, 140, 960, 720}}, // letterbox
        {M, 1001, 750, {0, 0, 1000, 750}},  // odd sizes round to the nearest pixel
        {M, 1000, 751, {0, 0, 1000, 750}},
        {M, 333, 250, {0, 0, 333, 250}}, // 249.75 rounds up
        {S, 640, 400, {0, 0, 640, 400}},
        {S, 1000, 700, {20, 50, 960, 600}},     // square pixels keep whole multiples
        {S, 1920, 1080, {160, 40, 1600, 1000}}, // 5 times: the height allows no more
        {S, 639, 1000, {159, 400, 320, 200}},
        {S, 300, 200, {0, 6, 300, 188}}, // smaller than 320 x 200: a fractional fit
        {M, 0, 0, {0, 0, 0, 0}},         // a minimised window
        {S, -1, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterbox(c.aspect, c.out_w, c.out_h), c.expected)
            << (c.aspect == S ? "square " : "4:3 ") << c.out_w << "x" << c.out_h;
}

// The host pointer back through the letterbox: the pixel under the pointer's output-pixel
// centre, the bars and the outside clamped onto the screen's edges.
TEST(Geometry, WindowPointsMapToTheScreenPixelShownThere) {
    constexpr Aspect M = Aspect::monitor_4_3, S = Aspect::square;
    struct Case {
        Aspect aspect;
        Size window, output;
        Point at, expected;
    };
    const Case cases[] = {
        {M, {960, 720}, {960, 720}, {0, 0}, {0, 0}},
        {M, {960, 720}, {960, 720}, {959, 719}, {319, 199}},
        {M, {960, 720}, {960, 720}, {480, 360}, {160, 100}},
        {M, {960, 720}, {960, 720}, {2, 3}, {0, 0}}, // rows 3.6 pixels tall
        {M, {960, 720}, {960, 720}, {3, 4}, {1, 1}},
        {M, {960, 720}, {960, 720}, {100, 359}, {33, 99}}, // the shown rows 99 / 100 meet at 360
        {M, {960, 720}, {960, 720}, {100, 360}, {33, 100}},
        {M, {1280, 720}, {1280, 720}, {50, 360}, {0, 100}}, // left bar
        {M, {1280, 720}, {1280, 720}, {159, 0}, {0, 0}},
        {M, {1280, 720}, {1280, 720}, {163, 0}, {1, 0}},
        {M, {1280, 720}, {1280, 720}, {1250, 700}, {319, 194}}, // right bar
        {M, {960, 1000}, {960, 1000}, {480, 100}, {160, 0}},    // top bar
        {M, {960, 720}, {1920, 1440}, {480, 360}, {160, 100}},  // HiDPI: points, not pixels
        {M, {960, 720}, {1920, 1440}, {959, 719}, {319, 199}},
        {S, {1000, 700}, {1000, 700}, {20, 50}, {0, 0}}, // whole multiples of 3
        {S, {1000, 700}, {1000, 700}, {979, 649}, {319, 199}},
        {S, {1000, 700}, {1000, 700}, {23, 53}, {1, 1}},
        {M, {960, 720}, {960, 720}, {-40, -3}, {0, 0}}, // outside, while a button is held
        {M, {960, 720}, {960, 720}, {5000, 900}, {319, 199}},
        {M, {960, 720}, {0, 0}, {10, 10}, {0, 0}}, // minimised
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen_point(c.aspect, c.window, c.output, c.at), c.expected)
            << c.window.w << "x" << c.window.h << " output " << c.output.w << "x" << c.output.h
            << " at " << c.at.x << "," << c.at.y;
}

} // namespace
} // namespace korvex::platform
