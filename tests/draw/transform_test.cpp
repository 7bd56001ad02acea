// Byte angles, the rotation table, rotated and scaled sprites.
#include <cmath>

#include "draw_support.h"
#include "lib/draw/row_ops.h"
#include "plain_walk.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

TEST_F(Korvex, AngleOfPointsUpAtZeroAndGrowsClockwise) {
    // A full turn is 256 steps and y grows downwards, so right is 64 and down-right is 96.
    // Straight down gives 127, yet the slightly slanted (1, 100) gives 128. Results wrap: (-1,
    // -100) is about 255.6 steps, which rounds to 256 and becomes 0.
    struct Case {
        int x1, y1, x2, y2, angle;
    } cases[] = {
        {0, 0, 1, 0, 64},          {0, 0, 1, 1, 96},           {0, 0, 1, -1, 32},
        {0, 0, -1, 0, 192},        {0, 0, -1, 1, 160},         {0, 0, -1, -1, 224},
        {0, 0, 0, -1, 0},          {0, 0, 0, 1, 127},          {0, 0, 1, 100, 128},
        {0, 0, -1, -100, 0},       {10, 10, 10, 50, 127},      {10, 50, 10, 10, 0},
        {10, 10, 10, 10, 0},       {10, 10, 11, 110, 128},     {10, 10, 11, 50, 127},
        {0, 0, -113, -304, 241}, // 49.499996 rounds down: single precision would not
        {-30000, 0, 30000, 0, 64}, {30000, 5, -30000, 5, 192}, // differences beyond 16 bits
    };
    for (auto c : cases)
        EXPECT_EQ(angle_of(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                           static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2)),
                  c.angle)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST_F(Korvex, CosTableHoldsRoundedCosines) {
    // The table covers a full turn in 256 steps, with 256 standing for 1.0. Entry 32 is 45
    // degrees: 256 * 0.7071 = 181.02, stored as 181.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(COS_TABLE[k],
                  std::lround(256.0 * std::cos(2.0 * 3.14159265358979323846 * k / 256)))
            << k;
    EXPECT_EQ(COS_TABLE[32], 181);
}

// Clears layer 0 to the background, puts the block with its corner at (100, 50) and returns the
// whole layer. Earlier drawing on layer 0 is lost, while the current solid mode and clip box still
// apply.
Picture rotated(const std::vector<uint8_t>& b, int angle, unsigned scale, uint8_t background = 0) {
    layer_fill(0, background);
    sprite_put_rotated(0, 100, 50, b.data(), static_cast<int16_t>(angle),
                       static_cast<uint16_t>(scale));
    return layer_read(0);
}

// Reads a pixel relative to the corner that rotated() uses, so (0, 0) is layer pixel (100, 50).
// The two must be changed together.
uint8_t at(const Picture& p, int i, int j) {
    return p[static_cast<size_t>(320 * (50 + j) + 100 + i)];
}

TEST_F(Korvex, RotationAtAngleZeroIsAPlainPut) {
    auto b = Random(4).block(16, 16);
    layer_fill(0, 0);
    sprite_put(0, 100, 50, b.data());
    Picture put = layer_read(0);
    EXPECT_EQ(rotated(b, 0, 100), put);
    // Angles wrap at a full turn, so 256 must behave exactly like 0.
    EXPECT_EQ(rotated(b, 256, 100), put);
}

TEST_F(Korvex, RotationTurnsAboutTheMiddlePixel) {
    auto b = numbered_block(16, 15); // every pixel its own colour, none 0
    // Colours are 1 + c + 16 * r, so a pixel tells where it came from. The last one, (15, 15),
    // would be 256 and becomes 0 as a byte, which makes it transparent.
    auto square =
        make_block(16, 16, [](int c, int r) { return static_cast<uint8_t>(1 + c + 16 * r); });
    Picture q = rotated(square, 64, 100);
    // The turn is about pixel (8, 8). Block pixel (0, 15) lies 8 left and 7 below it; a clockwise
    // quarter turn moves it 7 left and 8 above, to (1, 0). Column 0 would need block row 16, which
    // does not exist, so it stays unwritten.
    EXPECT_EQ(at(q, 1, 0), block_pixel(square, 0, 15));
    for (int j = 0; j < 16; ++j) EXPECT_EQ(at(q, 0, j), 0) << "column 0 unwritten";
    for (int i = 1; i < 16; ++i) EXPECT_NE(at(q, i, 0), 0);
    Picture h = rotated(square, 128, 100);
    EXPECT_EQ(at(h, 1, 1), block_pixel(square, 15, 15));
    // A half turn about (8, 8) takes position 0 from position 16, outside the block, so the top
    // row and the left column stay empty.
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(at(h, k, 0) == 0 && at(h, 0, k) == 0);
    // For 16 by 15 the middle pixel is (8, 7), half of each size rounded down. It must stay in
    // place at every angle.
    for (int angle : {0, 37, 64, 128, 200})
        EXPECT_EQ(at(rotated(b, angle, 100), 8, 7), block_pixel(b, 8, 7)) << angle;
}

TEST_F(Korvex, RotationScalesAboutTheMiddle) {
    auto b = make_block(16, 16, [](int c, int r) { return static_cast<uint8_t>(1 + c + 16 * r); });
    // The drawn area stays 16 by 16 at any scale. At 200 percent position i shows block column 8 +
    // (i - 8) / 2 = 4 + i / 2, so only the middle 8 by 8 pixels appear, each doubled.
    Picture big = rotated(b, 0, 200);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(at(big, i, j), block_pixel(b, 4 + i / 2, 4 + j / 2)) << i << "," << j;
    // At 50 percent the block shrinks to positions 4 to 11. Each takes every second pixel:
    // position 4 shows column 0, and position 11 shows column 14.
    Picture small = rotated(b, 0, 50);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            bool inside = i >= 4 && i < 12 && j >= 4 && j < 12;
            ASSERT_EQ(at(small, i, j), inside ? block_pixel(b, 2 * (i - 4), 2 * (j - 4)) : 0)
                << i << "," << j;
        }
}

TEST_F(Korvex, SolidRotationLeavesUnreachedCornersAlone) {
    auto b = solid_block(16, 16, 0);
    solid_mode_on();
    // At 32, an eighth of a turn, the corners of the area map to points outside the block. Solid
    // mode writes the block's zeros, but must not treat such points as zeros: the corners keep 9
    // while the middle becomes 0.
    Picture p = rotated(b, 32, 100, 9);
    EXPECT_EQ(at(p, 0, 0), 9);
    EXPECT_EQ(at(p, 15, 15), 9);
    EXPECT_EQ(at(p, 8, 8), 0);
    EXPECT_TRUE(drawn(rotated(b, 32, 0, 9), 9).empty()) << "scale 0 draws nothing";
}

TEST_F(Korvex, ScaledPutsStretchAndReduce) {
    auto b = make_block(16, 16, [](int c, int r) { return static_cast<uint8_t>(1 + c + 16 * r); });
    layer_fill(0, 0);
    sprite_put(0, 10, 10, b.data());
    Picture put = layer_read(0);
    layer_fill(0, 0);
    sprite_put_scaled(0, 10, 10, b.data(), 16, 16);
    EXPECT_EQ(layer_read(0), put);

    layer_fill(0, 0);
    // Each block pixel becomes a 2 by 2 square. The one zero pixel leaves four positions undrawn,
    // hence 1024 - 4.
    sprite_put_scaled(0, 10, 10, b.data(), 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(pixel_get(0, static_cast<int16_t>(10 + x), static_cast<int16_t>(10 + y)),
                      block_pixel(b, x / 2, y / 2));
    EXPECT_EQ(drawn(layer_read(0)).size(), 32u * 32u - 4u) << "block pixel (15, 15) is 0";

    layer_fill(0, 0);
    sprite_put_scaled(0, 0, 0, b.data(), 5, 1);
    std::vector<int> cols;
    // Column x comes from x * 16 / 5 rounded down: 0, 3.2, 6.4, 9.6 and 12.8 give 0, 3, 6, 9 and
    // 12. In the block's first row the colour is the column plus 1, so subtracting 1 recovers the
    // column.
    for (int x = 0; x < 5; ++x) cols.push_back(pixel_get(0, static_cast<int16_t>(x), 0) - 1);
    EXPECT_EQ(cols, (std::vector<int>{0, 3, 6, 9, 12}));

    layer_fill(0, 0);
    sprite_put_scaled(0, 0, 0, b.data(), 0, 16);
    sprite_put_scaled(0, 0, 0, b.data(), 16, 0);
    EXPECT_TRUE(drawn(layer_read(0)).empty());
}

// The eight-column form (where the processor has it) and the portable one over the sprite sizes
// a game draws, at 52 angles and three scales, against the plain walk, whole and clipped.
TEST_F(Korvex, RotationInBothFormsMatchesThePlainWalkAtGameSizes) {
    Random rnd(33);
    for (int size : {8, 16, 31, 32, 64, 128})
        for (bool portable : {false, true}) {
            draw::long_rows_portable(portable);
            auto b = rnd.block(size, size, 30);
            for (int angle = 0; angle < 256; angle += 5)
                for (unsigned scale : {57u, 100u, 173u}) {
                    bool solid = rnd.chance(30);
                    solid ? solid_mode_on() : solid_mode_off();
                    // A default Clip stands for the whole layer. The library keeps its box from
                    // one round to the next, so the else branch has to reset it or an earlier
                    // random box would still clip the put.
                    plain::Clip k;
                    if (rnd.chance(30))
                        k = plain::random_clip_box(rnd);
                    else
                        clip_box_set(0, 0, 319, 199);
                    // Up to half of the block may hang over an edge, so clipping at the layer's
                    // border is tested even with the full box.
                    int x = rnd.between(-size / 2, 320 - size / 2);
                    int y = rnd.between(-size / 2, 200 - size / 2);
                    Picture expected = rnd.picture();
                    layer_write(0, expected);
                    plain::sprite_put_rotated(expected, k, solid, x, y, b, angle, scale);
                    sprite_put_rotated(0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                       b.data(), static_cast<int16_t>(angle),
                                       static_cast<uint16_t>(scale));
                    ASSERT_EQ(layer_read(0), expected) << size << " angle " << angle << " scale "
                                                       << scale << " portable " << portable;
                }
        }
    // Later tests should run in the usual form again, so the switch is turned back after both
    // forms are done.
    draw::long_rows_portable(false);
}

// Every angle at many scales, where the block position lands on the block's edges exactly.
TEST_F(Korvex, RotationMatchesThePlainWalkAtEveryAngle) {
    Random rnd(32);
    const unsigned scales[] = {1,   2,   3,   7,   33,  50,  99,   100,
                               101, 127, 150, 200, 255, 256, 1000, 65535};
    // Odd and even sizes differ in where the middle falls, and the 1 by 9 block has a single
    // column to hit or miss.
    for (auto [w, h] : {std::pair{7, 5}, {16, 16}, {1, 9}, {12, 3}}) {
        auto b = rnd.block(w, h, 20);
        for (int solid : {0, 1}) {
            solid ? solid_mode_on() : solid_mode_off();
            for (unsigned scale : scales)
                for (int angle = 0; angle < 256; ++angle) {
                    Picture expected(64000, 0);
                    plain::sprite_put_rotated(expected, plain::Clip{}, solid, 3, 2, b, angle,
                                              scale);
                    layer_fill(0, 0);
                    sprite_put_rotated(0, 3, 2, b.data(), static_cast<int16_t>(angle),
                                       static_cast<uint16_t>(scale));
                    const uint8_t* got = layer_map(0);
                    // The rows the block covers are compared from column 0 to the block's last
                    // column at 2 + w, which includes the three columns left of it.
                    for (int y = 2; y < 2 + h; ++y)
                        ASSERT_TRUE(std::equal(got + 320 * y, got + 320 * y + 3 + w,
                                               expected.begin() + 320 * y))
                            << w << "x" << h << " angle " << angle << " scale " << scale;
                }
        }
    }
}

// Reductions wholly inside the box (each row stretched straight onto the layer, 4 and 8 columns
// as one word): every block size to 20 and every new size up to it, at the layer's edges too.
TEST_F(Korvex, ScaledReductionsInsideTheBoxMatchThePlainWalk) {
    Random rnd(34);
    // Solid mode off and a full box are set explicitly, because this test is about transparent
    // puts that need no clipping.
    solid_mode_off();
    clip_box_set(0, 0, 319, 199);
    for (int w = 1; w <= 20; ++w)
        for (int nw = 1; nw <= w; ++nw) {
            int h = rnd.between(1, 20), nh = rnd.between(1, h);
            auto b = rnd.block(w, h, 40);
            // Nearly a third of the cases touch the right or bottom edge exactly: x = 320 - nw
            // makes the last column 319, where writing a whole word too far would spill into the
            // next row.
            int x = rnd.chance(30) ? 320 - nw : rnd.between(0, 320 - nw);
            int y = rnd.chance(30) ? 200 - nh : rnd.between(0, 200 - nh);
            Picture expected = rnd.picture();
            layer_write(0, expected);
            plain::sprite_put_scaled(expected, plain::Clip{}, false, x, y, b,
                                     static_cast<unsigned>(nw), static_cast<unsigned>(nh));
            sprite_put_scaled(0, static_cast<int16_t>(x), static_cast<int16_t>(y), b.data(),
                              static_cast<uint16_t>(nw), static_cast<uint16_t>(nh));
            ASSERT_EQ(layer_read(0), expected) << w << "x" << h << " to " << nw << "x" << nh;
        }
}

TEST_F(Korvex, RotatedAndScaledPutsMatchThePlainWalk) {
    Random rnd(31);
    for (int n = 0; n < 3000; ++n) {
        int w = rnd.between(1, 40), h = rnd.between(1, 40);
        auto b = rnd.block(w, h, rnd.between(0, 100));
        int x = rnd.between(-50, 330), y = rnd.between(-50, 210);
        plain::Clip k = plain::random_clip_box(rnd);
        bool solid = rnd.chance(30);
        solid ? solid_mode_on() : solid_mode_off();
        Picture before = rnd.picture(), expected = before;
        layer_write(0, before);
        if (rnd.chance(50)) {
            // Angles reach more than two turns either way, so negative values and wrapping have to
            // agree with the plain walk as well.
            int angle = rnd.between(-600, 600);
            // Very small scales are drawn separately, since the range from 10 to 400 alone would
            // hardly reach them.
            unsigned scale = rnd.chance(20) ? static_cast<unsigned>(rnd.between(1, 10))
                                            : static_cast<unsigned>(rnd.between(10, 400));
            plain::sprite_put_rotated(expected, k, solid, x, y, b, angle, scale);
            sprite_put_rotated(0, static_cast<int16_t>(x), static_cast<int16_t>(y), b.data(),
                               static_cast<int16_t>(angle), static_cast<uint16_t>(scale));
            ASSERT_EQ(layer_read(0), expected) << "rotated case " << n;
        } else {
            // Now and then the block's own width (no column stretched), or twice it.
            unsigned nw = static_cast<unsigned>(rnd.chance(20)   ? w
                                                : rnd.chance(20) ? 2 * w
                                                                 : rnd.between(1, 90));
            // Blocks are at most 40 high, so heights up to 90 mix reductions with stretches,
            // independently of what the width does.
            unsigned nh = static_cast<unsigned>(rnd.between(1, 90));
            plain::sprite_put_scaled(expected, k, solid, x, y, b, nw, nh);
            sprite_put_scaled(0, static_cast<int16_t>(x), static_cast<int16_t>(y), b.data(),
                              static_cast<uint16_t>(nw), static_cast<uint16_t>(nh));
            ASSERT_EQ(layer_read(0), expected) << "scaled case " << n;
        }
    }
}

} // namespace
} // namespace korvex::test
