// The emitters' patterns, the bullet pool and the homing weapons.
#include <vector>

#include "demo/aim.h"
#include "tests/demo/demo_fixture.h"

namespace demo::test {

namespace {

// The direction a bullet was given: the table entry whose velocity it carries.
int direction_of(const Bullet& b, float speed) {
    // The exact comparison of floats works only when speed is the one the bullet was fired with,
    // because both sides are then the same product. With another speed no entry matches and the
    // result is -1. If two entries held the same pair, the lower index would win.
    for (int t = 0; t < 256; ++t)
        if (b.vx == dir_x[t] * speed && b.vy == dir_y[t] * speed) return t;
    return -1;
}

// Directions come in the order of the records, not of firing, and older bullets are included. Call
// clear_bullets before a volley whose list is to be compared.
std::vector<int> fired_directions(float speed) {
    std::vector<int> out;
    for (const Bullet& b : bullets)
        if (b.active) out.push_back(direction_of(b, speed));
    return out;
}

void clear_bullets() {
    for (Bullet& b : bullets) b = Bullet{};
}

} // namespace

TEST_F(Demo, PatternVolleys) {
    // Ship straight below the turret: the aim is 192.
    const int a = 192;
    // Directions are steps of a 256-step circle, so & 255 wraps them. With the aim at 192, 192 +
    // 226 = 418 becomes 162, which is 30 steps to the other side of the aim from 222. In the same
    // way + 236 and + 216 mean 20 and 40 steps back.
    struct Case {
        int16_t pattern;
        float speed;
        std::vector<int> directions;
        int16_t kind, sprite;
    } cases[] = {
        {1, 2.0f, {a, (a + 30) & 255, (a + 226) & 255}, 0, 5},
        {2, 2.0f, {a, a + 20, a + 40, (a + 236) & 255, (a + 216) & 255}, 1, 4},
        {3, 2.0f, {16, 47, 79, 111, 144, 175, 207, 239}, 0, 5},
        {4, 1.0f, {192}, 0, 5},
        {5, 1.0f, {192, 64}, 0, 5},
    };
    for (const Case& c : cases) {
        clear_bullets();
        emitter_start(c.pattern);
        // One update fires the first volley. bullets_update is not called, so the bullets still
        // stand at the turret, 160, 50.
        emitters_update();
        EXPECT_EQ(fired_directions(c.speed), c.directions) << "pattern " << c.pattern;
        for (const Bullet& b : bullets) {
            if (!b.active) continue;
            EXPECT_EQ(b.kind, c.kind);
            EXPECT_EQ(b.sprite, c.sprite);
            EXPECT_EQ(b.x, 160.0f);
            EXPECT_EQ(b.y, 50.0f);
            // Only kind 1 is checked for a picture turned to its flight; its one case fires at
            // 2.0, the speed used here to find the direction.
            if (c.kind == 1) {
                EXPECT_EQ(b.rotation, rotation_from_heading(direction_of(b, 2.0f)));
            }
        }
        // Patterns with more volleys to come are still running here and would fire into the next
        // case.
        for (Emitter& e : emitters) e = Emitter{};
    }
}

TEST_F(Demo, NormalShotFliesAtTheShipsCorner) {
    emitter_start(0);
    emitters_update();
    ASSERT_EQ(live_bullets(), 1);
    // The ship is straight below, so the whole speed of 1.5 goes into y, which grows downwards.
    EXPECT_EQ(bullets[0].vx, 0.0f);
    EXPECT_EQ(bullets[0].vy, 1.5f);
    EXPECT_EQ(running_emitters(), 0) << "one volley";
}

TEST_F(Demo, EightWayAlternatesAndSpinsAndSweepsAdvance) {
    emitter_start(3);
    emitters_update();
    clear_bullets();
    for (int f = 0; f < 15; ++f) emitters_update();
    EXPECT_EQ(live_bullets(), 0) << "the second volley waits 16 frames";
    emitters_update();
    // Each direction is 16 steps less than in the first volley, 16 becoming 0 and 47 becoming 31,
    // so these bullets fly through the gaps of about 32 steps.
    EXPECT_EQ(fired_directions(2.0f), (std::vector<int>{0, 31, 63, 95, 128, 159, 191, 223}));
    EXPECT_EQ(running_emitters(), 0);

    // Spin single: one bullet a frame for 65 frames, turning 8 steps each time.
    clear_bullets();
    emitter_start(4);
    for (int f = 0; f < 65; ++f) {
        // Checked before each update: the emitter has to last through all 65 and be gone after the
        // last.
        ASSERT_EQ(running_emitters(), 1);
        emitters_update();
    }
    EXPECT_EQ(running_emitters(), 0);
    EXPECT_EQ(live_bullets(), 65);
    // The pool was cleared, so record 0 holds the first shot at 192 and record 1 the next, 192 +
    // 8.
    EXPECT_EQ(direction_of(bullets[1], 1.0f), 200);

    // Sweep: centred at aim + 229, the offset climbing by 5 from 2, turning back at 52.
    for (Emitter& e : emitters) e = Emitter{};
    clear_bullets();
    emitter_start(6);
    // 192 + 229 = 421, which wraps to 165.
    const int centre = (192 + 229) & 255;
    std::vector<int> offsets;
    for (int volley = 0; volley < 41; ++volley) {
        // The first volley comes at the first update, each later one after three more, so 41
        // volleys take 121 updates.
        for (int f = 0; f < (volley == 0 ? 1 : 3); ++f) emitters_update();
        for (const Bullet& b : bullets)
            if (b.active && b.timer == 0) {
                // Adding 256 keeps the difference from going negative before the wrap: direction
                // 167 gives 167 - 165 + 256 = 258, which is 2.
                offsets.push_back((direction_of(b, 2.0f) - centre + 256) & 255);
                // A new bullet has timer 0, so setting 1 keeps it out of the next volley's count.
                // The cast is allowed because the pool itself is not const.
                const_cast<Bullet&>(b).timer = 1; // counted
            }
    }
    // Stops the test before the first twelve offsets are read from a shorter list.
    ASSERT_EQ(offsets.size(), 41u);
    EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 12),
              (std::vector<int>{2, 7, 12, 17, 22, 27, 32, 37, 42, 47, 52, 47}));
    EXPECT_EQ(running_emitters(), 0);
}

TEST_F(Demo, FullTablesDropSilently) {
    for (int i = 0; i < 17; ++i) emitter_start(4);
    EXPECT_EQ(running_emitters(), 16) << "the seventeenth press is lost";
    for (Emitter& e : emitters) e = Emitter{};

    // Any active value other than 0 marks a record as taken. The commas make all the assignments
    // one loop body, so the whole pool is full.
    for (Bullet& b : bullets) b.active = -1, b.kind = 0, b.x = b.y = 100.0f;
    emitter_start(1);
    emitters_update();
    EXPECT_EQ(running_emitters(), 0) << "the volley counts although no bullet found room";
    bullets[57].active = 0;
    // Three bullets now compete for record 57. The first one fired, straight at the aim, gets it
    // and the other two are dropped.
    emitter_start(1);
    emitters_update();
    EXPECT_EQ(live_bullets(), 101) << "one of three found the free record";
    EXPECT_EQ(direction_of(bullets[57], 2.0f), 192);
}

TEST_F(Demo, CullingBoundsAreStrict) {
    // The bounds are the 320 x 200 screen with 70 pixels added on every side. A bullet exactly on
    // a bound stays; one half a pixel beyond goes.
    struct Case {
        float x, y;
        bool stays;
    } cases[] = {{-70.0f, 0.0f, true},  {-70.5f, 0.0f, false}, {390.0f, 270.0f, true},
                 {390.5f, 0.0f, false}, {0.0f, -70.5f, false}, {0.0f, 270.25f, false}};
    for (const Case& c : cases) {
        clear_bullets();
        // With no velocity the update cannot move the bullet, so the position given here is the
        // one tested.
        bullets[0] = Bullet{0, -1, 5, c.x, c.y, 0.0f, 0.0f, 0, 0, 0};
        bullets_update();
        EXPECT_EQ(bullets[0].active != 0, c.stays) << c.x << "," << c.y;
    }
    // A spin bullet fired straight up from y = 50 needs 121 frames to pass y = -70.
    clear_bullets();
    bullets[0] = Bullet{0, -1, 5, 160.0f, 50.0f, 0.0f, -1.0f, 0, 0, 0};
    // After 120 frames y is 50 - 120 = -70, still on the bound; the next frame makes it -71.
    for (int f = 0; f < 120; ++f) bullets_update();
    EXPECT_NE(bullets[0].active, 0);
    bullets_update();
    EXPECT_EQ(bullets[0].active, 0);
}

TEST_F(Demo, MissilesCurveInFromOppositeSides) {
    emitter_start(8);
    emitters_update();
    ASSERT_EQ(live_bullets(), 2);
    // The sums wrap: 330 becomes 74 and 309 becomes 53. One update then turns them 3 steps in
    // opposite directions, to 77 and 50.
    EXPECT_EQ(bullets[0].heading, (192 + 138) & 255);
    EXPECT_EQ(bullets[1].heading, (192 + 117) & 255);
    EXPECT_EQ(bullets[0].timer, 128);
    bullets_update();
    EXPECT_EQ(bullets[0].heading, (192 + 138 + 3) & 255) << "counter-clockwise";
    EXPECT_EQ(bullets[1].heading, (192 + 117 - 3) & 255) << "clockwise";
    EXPECT_EQ(bullets[0].timer, 127);
    EXPECT_EQ(bullets[0].rotation, rotation_from_heading(bullets[0].heading));
    // After 127 steering frames the heading stays.
    for (int f = 0; f < 126; ++f) bullets_update();
    // 127 updates have run since the launch, one above and 126 in the loop.
    int16_t last = bullets[0].heading;
    bullets_update();
    bullets_update();
    // The missile may have left the bounds by now, so its heading is compared only while it is
    // alive.
    if (bullets[0].active) {
        EXPECT_EQ(bullets[0].heading, last);
    }
    EXPECT_EQ(bullets[0].timer, 0);
}

TEST_F(Demo, HomingShotReaimsThenFliesStraight) {
    emitter_start(7);
    emitters_update();
    ASSERT_EQ(live_bullets(), 1);
    bullets_update();
    EXPECT_EQ(bullets[0].vx, 0.0f);
    EXPECT_EQ(bullets[0].vy, 1.5f);
    EXPECT_EQ(bullets[0].y, 51.5f);
    // The shot is still at x = 160, so a ship at 300 has to give it a velocity to the right.
    game.ship_x = 300; // the shot turns after the ship
    bullets_update();
    EXPECT_GT(bullets[0].vx, 0.0f);
}

TEST_F(Demo, LaserKeepsItsRecordAndEndsFiftyFramesAfterItsHead) {
    emitter_start(9);
    emitters_update();
    ASSERT_EQ(laser_active, 1);
    int head = laser_head;
    ASSERT_EQ(head, 0);
    bullets_update();
    EXPECT_EQ(trail[0].y, bullets[head].y);
    EXPECT_NE(trail[0].y, 50.0f) << "point 0 is one step from the turret";
    // Only point 0 has followed the head after one update; the others still lie at the turret's y.
    for (int n = 1; n < TRAIL_POINTS; ++n) EXPECT_EQ(trail[n].y, 50.0f);

    // A second laser cannot start while this one lives.
    emitter_start(9);
    emitters_update();
    EXPECT_EQ(live_bullets(), 1);

    // Steer it off the screen: put the ship far below so the head heads down and leaves.
    int frames_to_drop = 0;
    while (bullets[head].active) {
        bullets_update();
        // A head that never left the screen would otherwise keep this loop going for ever.
        ASSERT_LT(++frames_to_drop, 2000);
    }
    EXPECT_EQ(laser_active, 1);
    // The record is inactive by now, yet the search has to pass it over while the laser lives, or
    // a new bullet would overwrite the head.
    EXPECT_NE(bullet_find_free(), head) << "the head's record stays reserved";
    int after_drop = 0;
    while (laser_active) {
        bullets_update();
        ++after_drop;
        ASSERT_LT(after_drop, 100);
    }
    EXPECT_EQ(after_drop, 50);
    EXPECT_EQ(laser_head, -1);
    EXPECT_EQ(bullet_find_free(), head) << "free again once the laser has ended";
}

} // namespace demo::test
