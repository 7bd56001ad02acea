// Collision of two blocks and of a block with a layer.
#include "draw_support.h"
#include "plain_walk.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

// Takes plain ints so that case tables and random numbers need no casts at each call; coordinates
// must fit in 16 bits, since both pairs are narrowed here.
int16_t collide(int x1, int y1, const std::vector<uint8_t>& a, int x2, int y2,
                const std::vector<uint8_t>& b) {
    return sprite_collide(static_cast<int16_t>(x1), static_cast<int16_t>(y1), a.data(),
                          static_cast<int16_t>(x2), static_cast<int16_t>(y2), b.data());
}

TEST_F(Korvex, BlocksCollideByRectangleOrByPixel) {
    auto full = solid_block(16, 16, 3);
    // The one empty pixel, (15, 15), is exactly the pixel shared with a block placed at (15, 15),
    // so the rectangles meet while the solid pixels do not.
    auto corner_less = make_block(
        16, 16, [](int c, int r) { return static_cast<uint8_t>(c == 15 && r == 15 ? 0 : 3); });
    // A border one pixel wide around a hole spanning columns and rows 1 to 14. The 2x2 dot at (7,
    // 7) covers 7 to 8 and stays in the hole; at x = 14 it covers 14 to 15 and meets the right
    // side.
    auto ring = make_block(16, 16, [](int c, int r) {
        return static_cast<uint8_t>(c == 0 || r == 0 || c == 15 || r == 15 ? 1 : 0);
    });
    auto dot = solid_block(2, 2, 5);
    struct Case {
        int x1, y1;
        const std::vector<uint8_t>* a;
        int x2, y2;
        const std::vector<uint8_t>* b;
        // Expected results in mode 0 and mode 1: -1 for a collision, 0 for none.
        int by_rectangle, by_pixel;
    } cases[] = {
        {0, 0, &full, 16, 0, &full, 0, 0}, // touching along an edge
        {0, 0, &full, 0, -16, &full, 0, 0},
        {0, 0, &full, 15, 15, &full, -1, -1},       // one shared pixel
        {0, 0, &corner_less, 15, 15, &full, -1, 0}, // ... empty in one of them
        {15, 15, &full, 0, 0, &corner_less, -1, 0},
        {0, 0, &ring, 7, 7, &dot, -1, 0},          // inside the ring's hole
        {0, 0, &ring, 14, 7, &dot, -1, -1},        // across the ring's right side
        {32760, 0, &full, 32767, 5, &dot, -1, -1}, // no 16-bit wrap of x + w
    };
    for (const auto& c : cases) {
        // The mode outlasts a call, so each pass sets it again before either check.
        collision_mode_set(0);
        EXPECT_EQ(collide(c.x1, c.y1, *c.a, c.x2, c.y2, *c.b), c.by_rectangle)
            << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2;
        collision_mode_set(0x201); // only the low byte counts
        EXPECT_EQ(collide(c.x1, c.y1, *c.a, c.x2, c.y2, *c.b), c.by_pixel)
            << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2;
    }
    // By pixel this pair gives 0, as in the table, so -1 can come only from the rectangle test.
    collision_mode_set(0x100);
    EXPECT_EQ(collide(0, 0, ring, 7, 7, dot), -1) << "0x100 is mode 0";
    // A block without columns covers nothing, so it hits nothing even with its corner on the full
    // block.
    auto empty = make_block(0, 5, [](int, int) { return uint8_t{0}; });
    EXPECT_EQ(collide(0, 0, full, 0, 0, empty), 0);
}

// The pixel test against a brute-force overlap of the two pictures.
TEST_F(Korvex, PixelCollisionMatchesTheOverlapOfSolidPixels) {
    Random rnd(51);
    collision_mode_set(1);
    for (int n = 0; n < 2000; ++n) {
        auto a = rnd.block(rnd.between(1, 20), rnd.between(1, 20), 85);
        auto b = rnd.block(rnd.between(1, 20), rnd.between(1, 20), 85);
        int x1 = rnd.between(-25, 25), y1 = rnd.between(-25, 25);
        int x2 = rnd.between(-25, 25), y2 = rnd.between(-25, 25);
        plain::View va = plain::view(a), vb = plain::view(b);
        int expected = 0;
        for (int r = 0; r < va.h; ++r)
            for (int c = 0; c < va.w; ++c) {
                // The pixel of a in b's own columns and rows: with x1 = 5, c = 3 and x2 = 6, bc is
                // 2. The range checks must come before vb.at, as bc and br can be negative or past
                // b's edge.
                int bc = x1 + c - x2, br = y1 + r - y2;
                if (va.at(c, r) && bc >= 0 && bc < vb.w && br >= 0 && br < vb.h && vb.at(bc, br))
                    expected = -1;
            }
        ASSERT_EQ(collide(x1, y1, a, x2, y2, b), expected) << "case " << n;
    }
}

TEST_F(Korvex, BlockAgainstLayerFindsTheFirstColourUnderASolidPixel) {
    auto b = make_block(
        4, 4, [](int c, int r) { return static_cast<uint8_t>(c == 0 && r == 0 ? 0 : 1); });
    layer_fill(0, 0);
    EXPECT_EQ(sprite_collide_layer(0, 10, 10, b.data()), 0);
    pixel_set(0, 10, 10, 4); // under the block's empty pixel
    EXPECT_EQ(sprite_collide_layer(0, 10, 10, b.data()), 0);
    // Set before the 6 but one row lower, so the expected 6 shows that position decides, not
    // drawing order.
    pixel_set(0, 12, 12, 9);
    pixel_set(0, 13, 11, 6);
    EXPECT_EQ(sprite_collide_layer(0, 10, 10, b.data()), 6) << "row by row, left to right";
    clip_box_set(0, 12, 319, 199);
    EXPECT_EQ(sprite_collide_layer(0, 10, 10, b.data()), 9) << "rows above the box not tested";
    // Columns 10 and 11 remain, which leaves out both the 9 and the 6; the 4 still lies under the
    // empty pixel.
    clip_box_set(0, 0, 11, 199);
    EXPECT_EQ(sprite_collide_layer(0, 10, 10, b.data()), 0);
    clip_box_set(100, 100, 200, 150);
    EXPECT_EQ(sprite_collide_layer(0, 12, 12, b.data()), 0) << "entirely outside";
}

TEST_F(Korvex, BlockAgainstLayerMatchesThePlainWalk) {
    Random rnd(52);
    for (int n = 0; n < 2000; ++n) {
        Picture p(64000, 0);
        for (int k = 0; k < 200; ++k)
            p[static_cast<size_t>(rnd.between(0, 63999))] =
                static_cast<uint8_t>(rnd.between(1, 255));
        layer_write(0, p);
        // Some blocks are 250 to 260 rows high, more than the layer's 200 and on both sides of
        // 256, where a height no longer fits in a byte.
        auto b = rnd.block(rnd.between(1, 40),
                           rnd.chance(5) ? rnd.between(250, 260) : rnd.between(1, 40), 40);
        int x = rnd.between(-50, 330), y = rnd.between(-50, 210);
        // The box reaches the plain walk as k, while sprite_collide_layer takes none and uses the
        // library's current one; the results can be compared only while the two are equal.
        plain::Clip k = plain::random_clip_box(rnd);
        ASSERT_EQ(
            sprite_collide_layer(0, static_cast<int16_t>(x), static_cast<int16_t>(y), b.data()),
            plain::sprite_collide_layer(p, k, x, y, b))
            << "case " << n;
    }
}

} // namespace
} // namespace korvex::test
