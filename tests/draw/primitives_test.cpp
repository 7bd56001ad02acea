// Clip box, pixels, lines, colour ramps, ellipses and rectangles.
#include <cstdlib>
#include <tuple>

#include "draw_support.h"
#include "plain_walk.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

// What one call draws on an empty screen.
template <class Draw> Points points_of(Draw draw) {
    // Layer 0 is cleared to colour 0 because drawn() reports only pixels that are not 0; a
    // primitive called here must draw in a non-zero colour or its points vanish. The clip box is
    // left as it is, so a test sets it before calling.
    layer_fill(0, 0);
    draw();
    return drawn(layer_read(0));
}

// Coordinates are narrowed to 16 bits, so callers must stay within -32768 to 32767. The result is
// a set: it shows which pixels were hit, not their order or whether one was written twice.
Points line_points(int x1, int y1, int x2, int y2) {
    return points_of([&] {
        line_draw(0, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2), 7);
    });
}

TEST_F(Korvex, ClipBoxIsStoredOrderedAndAsGiven) {
    clip_box_set(319, 199, 0, 0);
    EXPECT_EQ(std::make_tuple(state.draw.clip_x1, state.draw.clip_y1, state.draw.clip_x2,
                              state.draw.clip_y2),
              std::make_tuple(0, 0, 319, 199));
    // Each axis is ordered separately: x is already in order, while 300 and -7 change places.
    // Values beyond the 320 x 200 layer must be stored uncut.
    clip_box_set(-5, 300, 400, -7);
    EXPECT_EQ(std::make_tuple(state.draw.clip_x1, state.draw.clip_y1, state.draw.clip_x2,
                              state.draw.clip_y2),
              std::make_tuple(-5, -7, 400, 300));
}

TEST_F(Korvex, PixelSetFollowsTheClipBoxAndPixelGetDoesNot) {
    // Background 3 differs from the written 0xF9, so an untouched pixel can be told from a written
    // one.
    layer_fill(0, 3);
    clip_box_set(10, 10, 20, 20);
    // Two opposite corners show that the box edges are inclusive; the other four points lie one
    // pixel beyond the left, right, top and bottom edge in turn.
    struct Case {
        int x, y;
        bool written;
    } cases[] = {{10, 10, true},  {20, 20, true}, {9, 15, false},
                 {21, 15, false}, {15, 9, false}, {15, 21, false}};
    for (auto c : cases) {
        // The colour is wider than a byte on purpose: only the low byte of 0x1F9, which is 0xF9,
        // may arrive.
        pixel_set(0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0x1F9);
        EXPECT_EQ(pixel_get(0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)),
                  c.written ? 0xF9 : 3)
            << c.x << "," << c.y;
    }
    layer_map(0)[320 * 5 + 4] = 200; // outside the box, still read
    EXPECT_EQ(pixel_get(0, 4, 5), 200);
}

TEST_F(Korvex, PixelSetOutsideTheBoxLeavesTheWindowAlone) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    // Resetting after lib_init keeps any calls made during start-up out of the counts below.
    headless_ems_calls_reset();
    clip_box_set(0, 0, 10, 10);
    pixel_set(2, 50, 50, 1); // rejected: layer 2 is not mapped
    EXPECT_EQ(headless_ems_calls(0x44), 0u);
    // The accepted pixel has to bring the layer into the window: four 16 KB pages, which hold its
    // 64,000 bytes. The rejected pixel comes first so that its count of zero is taken before this
    // mapping happens.
    pixel_set(2, 5, 5, 1);
    EXPECT_EQ(headless_ems_calls(0x44), 4u);
    lib_close();
}

TEST_F(Korvex, LinesFollowTheirOctantTieBreaks) {
    // On an exact tie, a line with x as major axis steps diagonally at once, so (0,0) to (2,1)
    // passes (1,1); one with y as major axis goes straight first, so (0,0) to (1,2) passes (0,1).
    // Swapping the ends can therefore change the pixels: (2,1) to (0,0) passes (1,0).
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 1, 2, {{0, 0}, {0, 1}, {1, 2}}},
        {1, 2, 0, 0, {{1, 2}, {1, 1}, {0, 0}}},
        {5, 5, 5, 5, {{5, 5}}},
        {3, 4, 7, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}, {3, 1}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_points(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

// Every line is 8-connected, has max(dx, dy) + 1 points and ends on both of its ends.
TEST_F(Korvex, RandomLinesAreConnectedAndEndOnBothEnds) {
    Random rnd(11);
    for (int n = 0; n < 300; ++n) {
        int x1 = rnd.between(0, 319), y1 = rnd.between(0, 199);
        int x2 = rnd.between(0, 319), y2 = rnd.between(0, 199);
        Points p = line_points(x1, y1, x2, y2);
        size_t count = static_cast<size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
        ASSERT_EQ(p.size(), count);
        EXPECT_TRUE(p.count({x1, y1}) && p.count({x2, y2}));
        // Equal distances count as x-major, though for a perfect diagonal either axis gives the
        // same number of steps.
        bool major_x = std::abs(x2 - x1) >= std::abs(y2 - y1);
        std::set<int> majors;
        for (auto [x, y] : p) majors.insert(major_x ? x : y);
        EXPECT_EQ(majors.size(), count) << "one point per step of the major axis";
    }
}

// Clipping never shortens or moves a line: inside the box it is the same line.
TEST_F(Korvex, ClippedLinesAreTheVisiblePartOfTheWholeLine) {
    Random rnd(12);
    for (int n = 0; n < 400; ++n) {
        // Ends may lie far off the layer, so lines also enter from outside, where a clipper that
        // restarted the error term at the edge would shift them.
        int x1 = rnd.between(-400, 700), y1 = rnd.between(-400, 600);
        int x2 = rnd.between(-400, 700), y2 = rnd.between(-400, 600);
        int bx1 = rnd.between(0, 319), bx2 = rnd.between(0, 319);
        int by1 = rnd.between(0, 199), by2 = rnd.between(0, 199);
        // The box of the previous round is still set, so it must be opened to the full layer
        // before the reference line is drawn.
        clip_box_set(0, 0, 319, 199);
        Points whole = line_points(x1, y1, x2, y2);
        clip_box_set(static_cast<int16_t>(bx1), static_cast<int16_t>(by1),
                     static_cast<int16_t>(bx2), static_cast<int16_t>(by2));
        Points expected;
        // The box corners were drawn at random and may be reversed, hence the min and max to match
        // the ordering done by clip_box_set.
        for (auto [x, y] : whole)
            if (x >= std::min(bx1, bx2) && x <= std::max(bx1, bx2) && y >= std::min(by1, by2) &&
                y <= std::max(by1, by2))
                expected.insert({x, y});
        ASSERT_EQ(line_points(x1, y1, x2, y2), expected);
    }
}

// Against the documented walk with the clip test on every point, over lines wholly inside the
// box (drawn without the test), lines along its edges, and lines that leave it.
TEST_F(Korvex, LinesMatchThePointByPointWalk) {
    // The error term e is kept doubled to stay in integers. For (0,0) to (2,1) it starts at 2*1 -
    // 2 = 0, so the first step is diagonal; the extra -1 for y-major lines makes (0,0) to (1,2)
    // start at -1 and go straight first.
    auto walk = [](int x1, int y1, int x2, int y2, const plain::Clip& k) {
        Points p;
        int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
        bool major_x = dx >= dy;
        int n = (major_x ? dx : dy) + 1;
        int e = major_x ? 2 * dy - dx : 2 * dx - dy - 1;
        for (int i = 0, x = x1, y = y1; i < n; ++i) {
            // Clipping only drops the point; e, x and y advance regardless, so the box cannot move
            // the rest of the line.
            if (k.pass(x, y)) p.insert({x, y});
            if (e >= 0) {
                e += major_x ? 2 * (dy - dx) : 2 * (dx - dy);
                x += sx, y += sy;
            } else {
                e += major_x ? 2 * dy : 2 * dx;
                (major_x ? x : y) += major_x ? sx : sy;
            }
        }
        return p;
    };
    Random rnd(13);
    for (int n = 0; n < 3000; ++n) {
        // A default Clip is the whole layer. The library's box must be set to match it in the
        // other branch, or the previous round's box would stay in force.
        plain::Clip k;
        if (rnd.chance(50))
            k = plain::random_clip_box(rnd);
        else
            clip_box_set(0, 0, 319, 199);
        // One pick in ten is 0, one is the far edge and one may overshoot by up to 30; the
        // remaining seven are spread over the layer. This makes lines along the box and layer
        // edges common.
        auto coordinate = [&](int limit) {
            int pick = rnd.between(0, 9);
            return pick == 0   ? 0
                   : pick == 1 ? limit
                   : pick == 2 ? rnd.between(-30, limit + 30)
                               : rnd.between(0, limit);
        };
        int x1 = coordinate(319), y1 = coordinate(199);
        // Reusing a start coordinate one time in ten yields vertical and horizontal lines, and now
        // and then a single point.
        int x2 = rnd.chance(10) ? x1 : coordinate(319), y2 = rnd.chance(10) ? y1 : coordinate(199);
        ASSERT_EQ(line_points(x1, y1, x2, y2), walk(x1, y1, x2, y2, k))
            << "(" << x1 << "," << y1 << ") to (" << x2 << "," << y2 << ") in " << k.x1 << ","
            << k.y1 << "," << k.x2 << "," << k.y2;
    }
}

// Long lines keep the walk's pixels where 16-bit error terms would overflow.
TEST_F(Korvex, VeryLongLinesStayStraight) {
    // The first line spans 60,000 pixels and the last 65,535, so even the plain difference of the
    // ends does not fit a signed 16-bit value.
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {-30000, 100, 30000, 100}, {-20000, -20000, 20000, 20000}, {-32768, 0, 32767, 150}};
    for (auto c : cases) {
        Points p = line_points(c.x1, c.y1, c.x2, c.y2);
        double slope = static_cast<double>(c.y2 - c.y1) / (c.x2 - c.x1);
        // Without this check a line that drew nothing would pass, as the loop below would have no
        // points to test.
        ASSERT_FALSE(p.empty());
        // No case is steeper than 45 degrees, so each column's pixel must be the row nearest the
        // true line, at most half a pixel away; 1e-9 absorbs floating-point rounding.
        for (auto [x, y] : p) EXPECT_LE(std::abs(c.y1 + slope * (x - c.x1) - y), 0.5 + 1e-9);
    }
}

// `colours` holds x2 + 1 entries, one for each pixel, both ends included.
struct RampCase {
    int x2, first, last;
    std::vector<int> colours; // along the line from (0, 0) to (x2, 0)
};

TEST_F(Korvex, GradientRampsBandEvenlyAndFallingRampsStopShort) {
    // The lists agree with first + floor(i * (last - first + 1) / n) for pixel i of n. From 13 to
    // 10 over 4 pixels the step is -2/4, giving 13, 12.5, 12, 11.5 and so 13, 12, 12, 11: the last
    // colour is not reached. Rising from 10 to 13 the step is 4/4 and it is.
    RampCase cases[] = {
        {3, 10, 13, {10, 11, 12, 13}},
        {7, 10, 13, {10, 10, 11, 11, 12, 12, 13, 13}},
        {3, 13, 10, {13, 12, 12, 11}},
        {0, 5, 9, {5}},
        {2, 7, 7, {7, 7, 7}},
        {3, 254, 257, {254, 255, 0, 1}}, // computed in 16 bits, written as the low byte
    };
    for (const auto& c : cases) {
        layer_fill(0, 0);
        line_draw_gradient(0, 0, 0, static_cast<int16_t>(c.x2), 0, static_cast<int16_t>(c.first),
                           static_cast<int16_t>(c.last));
        std::vector<int> got;
        for (int x = 0; x <= c.x2; ++x) got.push_back(pixel_get(0, static_cast<int16_t>(x), 0));
        EXPECT_EQ(got, c.colours) << c.first << " to " << c.last;
    }
}

// A clipped ramp keeps the colour every visible pixel has in the whole ramp.
TEST_F(Korvex, ClippedGradientKeepsTheColoursOfTheWholeRamp) {
    layer_fill(0, 0);
    // The line runs from (0,50) to (199,120): 200 pixels share 100 colours, two each. Column 40
    // thus has colour 20, where a ramp restarted at the clip edge would show 0.
    line_draw_gradient(0, 0, 50, 199, 120, 0, 99);
    Picture whole = layer_read(0);
    layer_fill(0, 0);
    clip_box_set(40, 0, 120, 199);
    line_draw_gradient(0, 0, 50, 199, 120, 0, 99);
    Picture clipped = layer_read(0);
    for (int i = 0; i < 64000; ++i) {
        // The box spans the full height, so the column alone decides whether a pixel is visible.
        bool inside = i % 320 >= 40 && i % 320 <= 120;
        ASSERT_EQ(clipped[i], inside ? whole[i] : 0) << i;
    }
}

Points ellipse_points(int cx, int cy, int rx, int ry) {
    return points_of([&] {
        ellipse_draw(0, static_cast<int16_t>(cx), static_cast<int16_t>(cy),
                     static_cast<int16_t>(rx), static_cast<int16_t>(ry), 9);
    });
}

TEST_F(Korvex, EllipsesDrawTheDocumentedPointLists) {
    // Offsets are relative to the centre. A zero radius collapses the outline to a straight
    // segment through the centre, and two zero radii to one point.
    struct Case {
        int rx, ry;
        Points offsets;
    } cases[] = {
        {1, 1, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
        {2, 1, {{2, 0}, {-2, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, -1}, {0, -1}, {1, -1}}},
        {4,
         2,
         {{4, 0},
          {-4, 0},
          {3, 1},
          {-3, 1},
          {3, -1},
          {-3, -1},
          {-2, 2},
          {-1, 2},
          {0, 2},
          {1, 2},
          {2, 2},
          {-2, -2},
          {-1, -2},
          {0, -2},
          {1, -2},
          {2, -2}}},
        {0, 0, {{0, 0}}},
        {0, 2, {{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}},
        {3, 0, {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ellipse_points(100, 80, c.rx, c.ry), shifted(c.offsets, 100, 80))
            << c.rx << " x " << c.ry;
    // A segment of 2 * 5 + 1 points.
    EXPECT_EQ(ellipse_points(100, 100, 0, 5).size(), 11u);
}

// A tall ellipse is the wide one with the axes swapped, and every outline is symmetric.
TEST_F(Korvex, EllipsesAreSymmetricAndTallOnesMirrorWideOnes) {
    // The largest radius, 90, still fits around (160,100) in both directions, so no outline is cut
    // by the layer and the comparisons see whole ellipses.
    for (auto [rx, ry] : {std::pair{40, 25}, {7, 3}, {90, 60}, {13, 12}}) {
        Points wide = ellipse_points(160, 100, rx, ry), tall = ellipse_points(160, 100, ry, rx);
        Points swapped;
        // Swaps the x and y offsets from the centre, then adds the centre back.
        for (auto [x, y] : wide) swapped.insert({160 + (y - 100), 100 + (x - 160)});
        EXPECT_EQ(tall, swapped) << rx << " x " << ry;
        for (auto [x, y] : wide) {
            // Mirroring about x = 160 gives 320 - x, and about y = 100 gives 200 - y.
            EXPECT_TRUE(wide.count({320 - x, y}) && wide.count({x, 200 - y})) << x << "," << y;
        }
    }
}

// Radii beyond 16-bit arithmetic: the outline stays on the ellipse.
TEST_F(Korvex, LargeEllipsesStayOnTheirCurve) {
    for (auto [rx, ry] : {std::pair{300, 190}, {1000, 150}, {32767, 32767}, {32767, 100}}) {
        // The top lies at row cy - ry, normally 50. For a radius of 32767 the centre is capped to
        // fit 16 bits, which puts the top at row 0, still on the layer.
        int cy = std::min(ry + 50, 32767); // the top of the outline is visible
        Points p = ellipse_points(160, cy, rx, ry);
        ASSERT_FALSE(p.empty()) << rx << " x " << ry;
        for (auto [x, y] : p) {
            double u = (x - 160.0) / rx, v = (y - static_cast<double>(cy)) / ry;
            // A point off by d pixels changes the sum by about 2d / radius, so this tolerance
            // allows roughly two pixels on the shorter axis.
            EXPECT_NEAR(u * u + v * v, 1.0, 4.0 / std::min(rx, ry)) << x << "," << y;
        }
    }
    // A negative radius draws nothing.
    EXPECT_TRUE(ellipse_points(160, 100, -3, 5).empty());
}

TEST_F(Korvex, EllipsesAreClippedPointByPoint) {
    // The whole outline must be taken before the box is set, since points_of draws under whatever
    // box is current.
    Points whole = ellipse_points(100, 100, 40, 25);
    clip_box_set(0, 0, 100, 100);
    Points expected;
    // Only the upper limits need testing: the outline starts at x = 60 and y = 75, well inside the
    // box's lower limits of 0.
    for (auto [x, y] : whole)
        if (x <= 100 && y <= 100) expected.insert({x, y});
    EXPECT_EQ(ellipse_points(100, 100, 40, 25), expected);
}

Points box_points(bool filled, int x1, int y1, int x2, int y2) {
    return points_of([&] {
        // Both functions have the same signature, so one pointer serves for outline and fill.
        auto f = filled ? box_fill : box_draw;
        f(0, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
          static_cast<int16_t>(y2), 4);
    });
}

// Expects ordered corners. The loops are cut to the layer but the edge test uses the uncut
// corners, so a side lying off the layer is not redrawn along its border: (-10,-10) to (5,5) as an
// outline leaves only column 5 and row 5, 11 pixels.
Points rectangle(int x1, int y1, int x2, int y2, bool outline) {
    Points p;
    for (int y = std::max(y1, 0); y <= std::min(y2, 199); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, 319); ++x)
            if (!outline || x == x1 || x == x2 || y == y1 || y == y2) p.insert({x, y});
    return p;
}

TEST_F(Korvex, BoxesIgnoreTheClipBoxAndTakeCornersInEitherOrder) {
    // The first box lies wholly outside this clip box, so it would vanish if boxes were clipped to
    // it.
    clip_box_set(100, 100, 110, 110);
    // Covers reversed corners, single rows, columns and pixels, the full layer, and boxes hanging
    // over its edges. The box from x = -50 to 400 shows just its top and bottom rows as an
    // outline; the last one is entirely off the layer and must draw nothing.
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{5, 6, 20, 30},     {20, 30, 5, 6},   {5, 6, 20, 6},    {5, 6, 5, 30},
                 {7, 7, 7, 7},       {0, 0, 319, 199}, {-10, -10, 5, 5}, {300, 190, 400, 250},
                 {-50, 50, 400, 60}, {400, 0, 500, 10}};
    for (auto c : cases) {
        int x1 = std::min(c.x1, c.x2), x2 = std::max(c.x1, c.x2);
        int y1 = std::min(c.y1, c.y2), y2 = std::max(c.y1, c.y2);
        EXPECT_EQ(box_points(false, c.x1, c.y1, c.x2, c.y2), rectangle(x1, y1, x2, y2, true))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(box_points(true, c.x1, c.y1, c.x2, c.y2), rectangle(x1, y1, x2, y2, false))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

} // namespace
} // namespace korvex::test
