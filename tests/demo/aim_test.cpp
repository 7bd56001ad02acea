// The demo's angle arithmetic and direction tables.
#include <gtest/gtest.h>

#include <cmath>

#include "demo/aim.h"
#include "support/fixture.h"

namespace demo {

// A turn has 256 steps, and y is the negated sine because screen rows grow downwards: step 64
// points up with y = -1, step 192 points down with y = 1.
TEST(DemoAim, DirectionTables) {
    direction_tables_fill();
    EXPECT_EQ(dir_x[0], 1.0f);
    EXPECT_EQ(dir_y[0], 0.0f);
    // -0 compares equal to 0, so the line above cannot tell them apart; only the sign bit can.
    EXPECT_TRUE(std::signbit(dir_y[0])) << "-0";
    EXPECT_NEAR(dir_x[64], -2.3e-8, 0.2e-8) << "64 steps are a little more than a right angle";
    EXPECT_NE(dir_x[64], 0.0f);
    EXPECT_EQ(dir_y[64], -1.0f);
    EXPECT_EQ(dir_x[128], -1.0f);
    EXPECT_EQ(dir_y[192], 1.0f);
    EXPECT_EQ(dir_x[37], static_cast<float>(std::cos(37 * 0.02454369296875)));
}

// From the point (160, 50), straight down gives 192, while straight up and straight left give 63
// and 127, one below the quarter and half turn.
TEST(DemoAim, AimAngle) {
    korvex::test::fresh_machine();
    struct Case {
        int16_t x2, y2, aim;
    } cases[] = {{160, 180, 192}, {304, 52, 254}, {160, 0, 63}, {160, 50, 63}, {0, 50, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(aim_angle(160, 50, c.x2, c.y2), c.aim) << c.x2 << "," << c.y2;
}

// The cases fit 64 - h wrapped into 1 to 256: heading 65 gives -1, so 255, and heading 64 gives
// 256 rather than 0.
TEST(DemoAim, RotationFromHeading) {
    struct Case {
        int16_t h, r;
    } cases[] = {{64, 256}, {0, 64}, {192, 128}, {128, 192}, {65, 255}};
    for (const Case& c : cases) EXPECT_EQ(rotation_from_heading(c.h), c.r) << c.h;
}

// The sign is that of the shorter way round: from 0 to 250 is 6 steps back, so -1. Exactly half a
// turn, 128, counts as forward from either side.
TEST(DemoAim, TurnDirection) {
    struct Case {
        int16_t t, c, d;
    } cases[] = {{10, 0, 1}, {250, 0, -1}, {128, 0, 1}, {0, 128, 1}, {5, 5, 0}, {129, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(turn_direction(c.t, c.c), c.d) << c.t << " from " << c.c;
}

// The speed is 1.5 along the line to the target: a distance of 5 for (3, 4) gives 3 / 5 * 1.5 =
// 0.9 and 4 / 5 * 1.5 = 1.2.
TEST(DemoAim, PursuitVelocity) {
    Velocity v = pursuit_velocity(0.0f, 0.0f, 3, 4);
    EXPECT_TRUE(v.valid);
    EXPECT_FLOAT_EQ(v.vx, 0.9f);
    EXPECT_FLOAT_EQ(v.vy, 1.2f);
    v = pursuit_velocity(10.5f, 0.0f, 0, 0); // 10.5 rounds to 10 (halves to even)
    EXPECT_EQ(v.vx, -1.5f);
    EXPECT_EQ(v.vy, 0.0f);
    v = pursuit_velocity(0.4f, 9.0f, 0, 0); // steered straight up, not at the exact point
    EXPECT_EQ(v.vx, 0.0f);
    EXPECT_EQ(v.vy, -1.5f);
    // The position is rounded first: 3.4 to 3 and the tie 4.5 to the even 4, which is the target
    // itself.
    EXPECT_FALSE(pursuit_velocity(3.4f, 4.5f, 3, 4).valid) << "within half a pixel: no direction";
}

TEST(DemoAim, RoundHalfEven) {
    struct Case {
        float v;
        int16_t r;
    } cases[] = {{0.5f, 0},   {1.5f, 2},     {2.5f, 2}, {-0.5f, 0},
                 {-1.5f, -2}, {-70.5f, -70}, {3.49f, 3}};
    for (const Case& c : cases) EXPECT_EQ(round_half_even(c.v), c.r) << c.v;
}

} // namespace demo
