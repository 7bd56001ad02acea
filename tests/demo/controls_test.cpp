// The frame loop's controls: ship movement and its clamps, pattern keys, and the edge
// detectors of fire and the space bar.
#include <random>

#include "demo/aim.h"
#include "tests/demo/demo_fixture.h"

namespace demo::test {

// The limits are 304 and 184, which are 320 - 16 and 200 - 16. The runs of several frames go on
// pushing after the edge is reached, so they show that the ship stays there.
TEST_F(Demo, ShipClampsAtTheEdges) {
    struct Case {
        const char* what;
        int16_t x, y;
        std::initializer_list<uint8_t> keys;
        int frames;
        int16_t want_x, want_y;
    } cases[] = {
        {"left at the left edge", 0, 100, {KVX_KEY_LEFT}, 3, 0, 100},
        {"down from 180, one frame", 160, 180, {KVX_KEY_DOWN}, 1, 160, 184},
        {"down from 180, many frames", 160, 180, {KVX_KEY_DOWN}, 5, 160, 184},
        {"up to the top", 160, 8, {KVX_KEY_UP}, 5, 160, 0},
        {"right to the edge", 296, 100, {KVX_KEY_RIGHT}, 5, 304, 100},
        {"left and right cancel", 100, 100, {KVX_KEY_LEFT, KVX_KEY_RIGHT}, 4, 100, 100},
        {"up and down cancel", 100, 100, {KVX_KEY_UP, KVX_KEY_DOWN}, 4, 100, 100},
    };
    for (const Case& c : cases) {
        game.ship_x = c.x, game.ship_y = c.y;
        for (uint8_t k : c.keys) hold(k, true);
        frames(c.frames);
        EXPECT_EQ(game.ship_x, c.want_x) << c.what;
        EXPECT_EQ(game.ship_y, c.want_y) << c.what;
        // The keys are released and one frame is run so that the next case starts with no arrow
        // held. The position that frame leaves does not matter, since each case sets its own.
        for (uint8_t k : c.keys) let_go(k, true);
        frames(1);
    }
}

// One arrow changes state in each frame, so opposite keys and groups of three or four get held
// together as well. The start at (160, 180) is on the grid, and both limits, 304 and 184, are
// multiples of 4, so clamping does not leave it.
TEST_F(Demo, EveryReachablePositionIsOnAFourPixelGrid) {
    // The seed is fixed, so a failure comes back at the same frame on the next run.
    std::mt19937 random(7);
    const uint8_t arrows[4] = {KVX_KEY_UP, KVX_KEY_DOWN, KVX_KEY_LEFT, KVX_KEY_RIGHT};
    bool held[4] = {};
    for (int frame = 0; frame < 2000; ++frame) {
        int k = static_cast<int>(random() % 4);
        held[k] = !held[k];
        if (held[k])
            hold(arrows[k]);
        else
            let_go(arrows[k]);
        demo_frame();
        ASSERT_EQ(game.ship_x % 4, 0);
        ASSERT_EQ(game.ship_y % 4, 0);
        ASSERT_GE(game.ship_x, 0);
        ASSERT_LE(game.ship_x, 304);
        ASSERT_GE(game.ship_y, 0);
        ASSERT_LE(game.ship_y, 184);
    }
}

// Scan codes 2 to 11 are the keys 1 to 9 and 0, and the pattern is the code less 2: code 11 gives
// 9, code 6 gives 4. With two keys held, the higher code decides.
TEST_F(Demo, HighestPatternKeyWins) {
    hold(2), hold(11); // keys 1 and 0
    frames(1);
    EXPECT_EQ(game.pattern, 9);
    let_go(2), let_go(11), hold(4), hold(6); // keys 3 and 5
    frames(1);
    EXPECT_EQ(game.pattern, 4);
    let_go(4), let_go(6);
    frames(1);
    EXPECT_EQ(game.pattern, 4) << "the pattern stays when the keys are let go";
}

// A start needs a frame with both controls up and then one with either down. Only 17 frames run
// from the first start to the last count, well under the 65 an emitter lasts, so the running
// emitters equal the starts.
TEST_F(Demo, FireOncePerPress) {
    game.pattern = 4; // spin single: its emitter runs 65 frames, so each start is visible
    hold(KVX_KEY_CTRL);
    frames(1);
    EXPECT_EQ(running_emitters(), 0) << "held before the loop: not seen up yet";
    let_go(KVX_KEY_CTRL);
    frames(1);
    hold(KVX_KEY_CTRL);
    frames(10);
    EXPECT_EQ(running_emitters(), 1) << "held for many frames: one start";
    let_go(KVX_KEY_CTRL);
    frames(1);
    hold(KVX_KEY_CTRL);
    frames(1);
    EXPECT_EQ(running_emitters(), 2) << "re-armed by one frame with both controls up";
    // Handing over from Ctrl to the mouse button, and back, without a frame with both up
    // starts nothing new.
    headless_mouse_button(0, 1);
    frames(1);
    let_go(KVX_KEY_CTRL);
    frames(1);
    hold(KVX_KEY_CTRL);
    frames(1);
    EXPECT_EQ(running_emitters(), 2);
    // Both up for a frame, then the button alone fires.
    let_go(KVX_KEY_CTRL);
    headless_mouse_button(0, 0);
    frames(1);
    headless_mouse_button(0, 1);
    frames(1);
    EXPECT_EQ(running_emitters(), 3);
}

// The style goes between 0 and -1, not 0 and 1. As with fire, the key must be seen up for a frame
// before a press counts, so holding it for five frames flips the style once.
TEST_F(Demo, SpaceFlipsTheLaserStyleOncePerPress) {
    hold(KVX_KEY_SPACE);
    frames(3);
    EXPECT_EQ(game.laser_mode, 0) << "held before the loop";
    let_go(KVX_KEY_SPACE);
    frames(1);
    hold(KVX_KEY_SPACE);
    frames(5);
    EXPECT_EQ(game.laser_mode, -1);
    let_go(KVX_KEY_SPACE);
    frames(1);
    hold(KVX_KEY_SPACE);
    frames(1);
    EXPECT_EQ(game.laser_mode, 0);
}

// The pattern starts at 0, so an emitter with pattern 6 shows that the number keys take effect
// before fire within the same frame.
TEST_F(Demo, PatternKeyAndFireInOneFrameFireTheNewPattern) {
    frames(1); // arm
    hold(8);   // key 7: sweep
    hold(KVX_KEY_CTRL);
    frames(1);
    // A fatal check, because with no emitter running the search below would leave started at -1
    // and the last line would index with it.
    ASSERT_EQ(running_emitters(), 1);
    int started = -1;
    for (int e = 0; e < EMITTER_COUNT; ++e)
        if (emitters[e].active) started = e;
    EXPECT_EQ(emitters[started].pattern, 6);
}

TEST_F(Demo, PatternLineNamesAndNumbers) {
    EXPECT_STREQ(pattern_name(0, 0), " : normal     ");
    EXPECT_STREQ(pattern_name(8, 0), " : H. Missile ");
    EXPECT_STREQ(pattern_name(9, 0), " : H.Laser long");
    // The laser style changes the name of pattern 9: 0 is the long laser, -1 the joint one.
    EXPECT_STREQ(pattern_name(9, -1), " : H.Laser joint ");
    char digits[8];
    format_number(digits, 37);
    EXPECT_STREQ(digits, " 37");
    format_number(digits, 10);
    EXPECT_STREQ(digits, " 10");
}

// The read-outs on the screen are exactly the texts that text_print draws.
TEST_F(Demo, ReadoutsOnTheScreen) {
    // Layer 9 is a work area where the expected text is drawn, away from the screen on layer 0.
    ASSERT_NE(base_layer_alloc(9), nullptr);
    // Left of the turret (x 160) and the aiming line, the rows hold nothing but the text.
    auto shows = [](const std::string& text, int16_t y) {
        // The expected text is drawn alone on the cleared layer, then both layers are compared
        // over its 8 rows. Only whether a pixel has the text colour counts, so other background
        // colours do not matter, but stray or missing text pixels do. A failed ASSERT leaves this
        // lambda only, and the test goes on to the next read-out.
        layer_clear(LAYER_BASE(9));
        text_print(LAYER_BASE(9), text.c_str(), 10, y, game.text_colour, STYLE_KEEP);
        const uint8_t* want = layer_map(LAYER_BASE(9));
        const uint8_t* screen = layer_map(0);
        for (int row = y; row < y + 8; ++row)
            for (int x = 0; x < 150; ++x)
                ASSERT_EQ(screen[row * 320 + x] == game.text_colour,
                          want[row * 320 + x] == game.text_colour)
                    << text << " at " << x << "," << row;
    };
    // The ship is straight below the turret, so the angle is 192. The sprite shown, 127, is one
    // less than the 128 that rotation_from_heading gives for that heading.
    game.ship_x = 160, game.ship_y = 180;
    frames(1);
    shows("sprite : 127", 56);
    shows(" angle : 192", 64);
    shows(" 1 : normal     ", 48);
    game.ship_y = 48;
    frames(1);
    EXPECT_EQ(angle_of(160, 50, 160, 48), 0);
    shows("sprite : 0", 56);
    shows(" angle : 63", 64);
}

} // namespace demo::test
