// Sprite blocks: cutting, the put variants, solid mode, drawing into a block.
#include "draw_support.h"
#include "plain_walk.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

TEST_F(Korvex, SpriteGetWritesHeaderAndRows) {
    // The size is width times height plus a four-byte header, with both corners included: 16 * 16
    // + 4 = 260, and 320 * 200 + 4 = 64004 for a whole layer.
    EXPECT_EQ(sprite_size(0, 0, 15, 15), 260);
    EXPECT_EQ(sprite_size(0, 0, 319, 199), 64004);
    Picture p = Random(1).picture();
    layer_write(0, p);
    std::vector<uint8_t> b(sprite_size(3, 4, 18, 19), 0xEE);
    sprite_get(0, 3, 4, 18, 19, b.data());
    // The header is two 16-bit words, low byte first: the width times 8 (16 * 8 = 128), then the
    // height in rows.
    EXPECT_EQ(b[0] | (b[1] << 8), 128);
    EXPECT_EQ(b[2] | (b[3] << 8), 16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(block_pixel(b, c, r), p[320 * (4 + r) + 3 + c]);
    for (int w : {1, 2, 3, 4, 5, 7, 8, 320}) { // every row width, as whole or odd units
        std::vector<uint8_t> row(sprite_size(0, 0, static_cast<int16_t>(w - 1), 0));
        // The cut comes from the bottom row, so at width 320 it ends on the layer's last pixel.
        sprite_get(0, 0, 199, static_cast<int16_t>(w - 1), 199, row.data());
        EXPECT_TRUE(std::equal(row.begin() + 4, row.end(), p.begin() + 320 * 199)) << w;
    }
}

// Random rectangles, on the layer, across its edges or off it: each pixel the layer's, or 0.
TEST_F(Korvex, SpriteGetMatchesThePixelByPixelCut) {
    Random rnd(3);
    Picture p = rnd.picture();
    layer_write(0, p);
    for (int n = 0; n < 400; ++n) {
        int w = rnd.between(1, rnd.chance(20) ? 320 : 70), h = rnd.between(1, 70);
        // The ranges put some rectangles wholly outside. At x1 = -w - 2 the last column is -3, and
        // at 321 or 322 the first column is already past the right edge.
        int x1 = rnd.between(-w - 2, 322), y1 = rnd.between(-h - 2, 202);
        std::vector<uint8_t> b(4 + w * h);
        sprite_get(0, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                   static_cast<int16_t>(x1 + w - 1), static_cast<int16_t>(y1 + h - 1), b.data());
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                int x = x1 + c, y = y1 + r;
                uint8_t want = x >= 0 && x < 320 && y >= 0 && y < 200 ? p[320 * y + x] : 0;
                ASSERT_EQ(block_pixel(b, c, r), want) << x1 << "," << y1 << " " << w << "x" << h;
            }
    }
}

TEST_F(Korvex, SpriteGetOffTheLayerReadsZeroAndRefusesOversizedRectangles) {
    layer_fill(0, 6);
    std::vector<uint8_t> b(sprite_size(-2, -1, 1, 0));
    sprite_get(0, -2, -1, 1, 0, b.data());
    // The rectangle is 4 by 2, so the header reads 4 * 8 = 32 and 2. Row -1 is all zeros; row 0
    // has zeros for columns -2 and -1, then the layer's 6 for columns 0 and 1.
    EXPECT_EQ(b, (std::vector<uint8_t>{32, 0, 2, 0, 0, 0, 0, 0, 0, 0, 6, 6}));
    // The four refusals are right before left, bottom above top, 321 columns and 201 rows. Nothing
    // may be written for them, not even a header.
    for (auto r :
         {std::array<int16_t, 4>{5, 5, 4, 9}, {5, 5, 9, 4}, {0, 0, 320, 0}, {0, 0, 0, 200}}) {
        std::vector<uint8_t> untouched(16, 0xAB);
        sprite_get(0, r[0], r[1], r[2], r[3], untouched.data());
        EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xAB));
    }
}

TEST_F(Korvex, SpritePutRoundTripsAndSkipsColourZero) {
    Picture p = Random(2).picture();
    // Every third pixel is zero, so the block has holes. Put back where it was cut from, it leaves
    // the picture unchanged in both modes: zeros are either skipped or written over zeros.
    for (int i = 0; i < 64000; i += 3) p[i] = 0;
    layer_write(0, p);
    std::vector<uint8_t> b(sprite_size(40, 50, 79, 89));
    sprite_get(0, 40, 50, 79, 89, b.data());
    for (int solid : {0, 1}) {
        solid ? solid_mode_on() : solid_mode_off();
        sprite_put(0, 40, 50, b.data());
        EXPECT_EQ(layer_read(0), p) << "solid " << solid;
    }
    // A block of zeros separates the modes. The silhouette skips zeros even in solid mode, while
    // the plain put in solid mode writes all 8 * 8 = 64 of them over the 4s.
    auto zeros = solid_block(8, 8, 0);
    layer_fill(0, 4);
    solid_mode_off();
    sprite_put(0, 10, 10, zeros.data());
    sprite_put_silhouette(0, 10, 10, zeros.data(), 9);
    EXPECT_TRUE(drawn(layer_read(0), 4).empty());
    solid_mode_on();
    sprite_put_silhouette(0, 10, 10, zeros.data(), 9);
    EXPECT_TRUE(drawn(layer_read(0), 4).empty());
    sprite_put(0, 10, 10, zeros.data());
    EXPECT_EQ(drawn(layer_read(0), 4).size(), 64u);
}

TEST_F(Korvex, SpritePutIsClippedAndCountsRowsInEightBits) {
    auto b = numbered_block(16, 15);
    layer_fill(0, 0);
    // At (-8, -8) a block of 16 by 15 keeps 8 columns and 7 rows, and its pixel (8, 8) lands in
    // the layer's corner.
    sprite_put(0, -8, -8, b.data());
    Points p = drawn(layer_read(0));
    EXPECT_EQ(p.size(), 8u * 7u);
    EXPECT_EQ(pixel_get(0, 0, 0), block_pixel(b, 8, 8));
    layer_fill(0, 0);
    // The box includes its edges. The first put ends at column 25, well left of it, and the second
    // starts at 151, one column past the right edge.
    clip_box_set(100, 100, 150, 150);
    sprite_put(0, 10, 10, b.data());
    sprite_put(0, 151, 120, b.data());
    EXPECT_TRUE(drawn(layer_read(0)).empty());

    clip_box_set(0, 0, 319, 199);
    // 257 is 0x101, whose low byte is 1, so the plain put draws one row of two pixels. The
    // mirrored put keeps the full height, and the layer cuts it to 200 rows. It stands at column
    // 10, apart from the first two pixels, so the counts simply add up.
    auto tall = make_block(2, 257, [](int, int) { return uint8_t{5}; });
    layer_fill(0, 0);
    sprite_put(0, 0, 0, tall.data()); // 257 rows: only one counts
    EXPECT_EQ(drawn(layer_read(0)).size(), 2u);
    sprite_put_flipped(0, 10, 0, tall.data(), 0); // the mirrored put takes all 16 bits
    EXPECT_EQ(drawn(layer_read(0)).size(), 2u + 2u * 200u);
}

TEST_F(Korvex, FlippedPutsMirrorTheBlock) {
    auto b = numbered_block(5, 3);
    // The mode is a pair of flag bits, so 0 to 3 cover no mirroring, each direction alone and both
    // together.
    for (int mode = 0; mode < 4; ++mode) {
        layer_fill(0, 0);
        sprite_put_flipped(0, 20, 30, b.data(), static_cast<int16_t>(mode));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                // Mirroring works within the block and leaves its place on the layer alone: with
                // both flags, layer pixel (20, 30) shows block pixel (4, 2). The odd sizes give a
                // middle column and row that map to themselves.
                int sc = (mode & FLIP_HORIZONTAL) ? 4 - c : c,
                    sr = (mode & FLIP_VERTICAL) ? 2 - r : r;
                ASSERT_EQ(pixel_get(0, static_cast<int16_t>(20 + c), static_cast<int16_t>(30 + r)),
                          block_pixel(b, sc, sr))
                    << mode;
            }
    }
}

TEST_F(Korvex, BitwisePutsCombineWithTheLayer) {
    // The middle pixel is zero and shows whether zeros take part. Skipped, it leaves 0x3C; in
    // solid mode AND turns it into 0x00, while XOR with zero still gives 0x3C.
    auto b = make_block(3, 1, [](int c, int) { return static_cast<uint8_t>(c == 1 ? 0 : 0x0F); });
    struct Case {
        int mode;
        bool solid;
        // The outer pixels combine 0x0F with 0x3C: AND gives 0x0C, OR gives 0x3F and XOR gives
        // 0x33. Modes 0x103 and 7 must give the XOR row, and 0x101 the AND row.
        std::vector<int> row; // over a layer of 0x3C
    } cases[] = {{PUT_AND, false, {0x0C, 0x3C, 0x0C}}, {PUT_OR, false, {0x3F, 0x3C, 0x3F}},
                 {PUT_XOR, false, {0x33, 0x3C, 0x33}}, {0x103, false, {0x33, 0x3C, 0x33}},
                 {0x101, false, {0x0C, 0x3C, 0x0C}},   {PUT_AND, true, {0x0C, 0x00, 0x0C}},
                 {7, true, {0x33, 0x3C, 0x33}}};
    for (const auto& c : cases) {
        layer_fill(0, 0x3C);
        c.solid ? solid_mode_on() : solid_mode_off();
        sprite_put_bitwise(0, 0, 0, b.data(), static_cast<int16_t>(c.mode));
        std::vector<int> got{pixel_get(0, 0, 0), pixel_get(0, 1, 0), pixel_get(0, 2, 0)};
        EXPECT_EQ(got, c.row) << c.mode << " solid " << c.solid;
    }
    // XOR is its own inverse, so putting the same block twice restores the picture. Solid mode
    // changes nothing here, because XOR with zero has no effect.
    Picture p = Random(8).picture();
    layer_write(0, p);
    auto r = Random(9).block(20, 20);
    for (int solid : {0, 1}) {
        solid ? solid_mode_on() : solid_mode_off();
        sprite_put_bitwise(0, 30, 40, r.data(), PUT_XOR);
        sprite_put_bitwise(0, 30, 40, r.data(), PUT_XOR);
        EXPECT_EQ(layer_read(0), p);
    }
}

TEST_F(Korvex, PatternPutsDrawTheirDots) {
    auto b = solid_block(10, 4, 7);
    // Even block rows draw column c where bit c % 8 of the pattern is set, and odd rows draw the
    // complement. The high byte is dropped: 0x181 acts as 0x81, with bits 0 and 7 set, so columns
    // 0, 7 and 8 are drawn on even rows.
    struct Case {
        int pattern;
        std::vector<std::string> rows; // '#' drawn
    } cases[] = {
        {0x55, {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"}},
        {0xFF, {"##########", "..........", "##########", ".........."}},
        {0x00, {"..........", "##########", "..........", "##########"}},
        {0x181, {"#......##.", ".######..#", "#......##.", ".######..#"}},
    };
    for (const auto& c : cases) {
        layer_fill(0, 0);
        sprite_put_pattern(0, 3, 3, b.data(), static_cast<int16_t>(c.pattern));
        for (int r = 0; r < 4; ++r) {
            std::string got;
            for (int x = 0; x < 10; ++x)
                got += pixel_get(0, static_cast<int16_t>(3 + x), static_cast<int16_t>(3 + r)) ? '#'
                                                                                              : '.';
            EXPECT_EQ(got, c.rows[static_cast<size_t>(r)]) << c.pattern << " row " << r;
        }
    }
    // Rows above the box still count: row 1 of the block is odd wherever it lands.
    layer_fill(0, 0);
    // Block row 0 falls above the layer. Layer row 0 therefore gets block row 1, which pattern
    // 0x00 draws in full, and layer row 1 gets block row 2, which stays empty.
    sprite_put_pattern(0, 0, -1, b.data(), 0x00);
    EXPECT_EQ(pixel_get(0, 0, 0), 7);
    EXPECT_EQ(pixel_get(0, 0, 1), 0);
}

TEST_F(Korvex, SilhouettesTakeTheColourWhereTheBlockIsNotZero) {
    auto b = make_block(4, 1, [](int c, int) { return static_cast<uint8_t>(c % 2 ? 0 : 30); });
    for (int solid : {0, 1}) {
        layer_fill(0, 1);
        solid ? solid_mode_on() : solid_mode_off();
        // The colour is taken from the low byte: 0x20C gives 0x0C, which is 12. The zero pixels in
        // columns 1 and 3 keep the background 1 in both modes.
        sprite_put_silhouette(0, 0, 0, b.data(), 0x20C);
        std::vector<int> got{pixel_get(0, 0, 0), pixel_get(0, 1, 0), pixel_get(0, 2, 0),
                             pixel_get(0, 3, 0)};
        EXPECT_EQ(got, (std::vector<int>{12, 1, 12, 1}));
    }
}

TEST_F(Korvex, SpritePutFastIgnoresTheClipBoxButStaysOnTheLayer) {
    // The zeros in this block must overwrite the 9s, so the fast put has no transparent colour.
    // Its height is not cut to eight bits either: 300 would become 44, and 44 rows starting at -50
    // would end above the layer.
    auto b = make_block(4, 300, [](int c, int r) { return static_cast<uint8_t>((c + r) % 2); });
    layer_fill(0, 9);
    clip_box_set(100, 100, 101, 101);
    // Two of the four columns fit, at 318 and 319. Layer row y shows block row y + 50, hence the
    // parities below, and column 317 must keep the background.
    sprite_put_fast(0, 318, -50, b.data());
    Picture p = layer_read(0);
    for (int y = 0; y < 200; ++y) {
        EXPECT_EQ(p[320 * y + 317], 9);
        EXPECT_EQ(p[320 * y + 318], (y + 50) % 2);
        EXPECT_EQ(p[320 * y + 319], (y + 51) % 2);
    }
}

TEST_F(Korvex, SpritePutIntoClipsToTheDestinationBlock) {
    auto dest = solid_block(4, 3, 1);
    auto src = numbered_block(3, 3);
    // The plain walk builds the expected block. At (-1, -1) the source loses its first row and
    // column, so source pixel (1, 1) lands in the corner of the destination.
    plain::sprite_put_into(dest, -1, -1, src, false);
    auto got = solid_block(4, 3, 1);
    sprite_put_into(got.data(), -1, -1, src.data());
    EXPECT_EQ(got, dest);
    EXPECT_EQ(block_pixel(got, 0, 0), block_pixel(src, 1, 1));
    // The width of 4 is stored as 4 * 8 = 32.
    EXPECT_EQ(got[0] | (got[1] << 8), 32) << "header unchanged";

    auto zero = solid_block(2, 2, 0);
    got = solid_block(4, 3, 1);
    // Zeros are skipped here, so this put relies on solid mode being off when the test starts.
    sprite_put_into(got.data(), 1, 1, zero.data());
    EXPECT_EQ(got, solid_block(4, 3, 1));
    solid_mode_on();
    // At (3, 2) just the first pixel of the 2 by 2 block fits into the 4 by 3 destination. In
    // solid mode its zero is written, and the neighbour at (2, 2) stays 1.
    sprite_put_into(got.data(), 3, 2, zero.data());
    EXPECT_EQ(block_pixel(got, 3, 2), 0);
    EXPECT_EQ(block_pixel(got, 2, 2), 1);
}

TEST_F(Korvex, SpritePutIntoItselfMovesPixelsInOrder) {
    auto b = numbered_block(6, 1);
    auto expected = b; // the plain walk reads back what it has just written
    // Moving a row one step right onto itself, left to right, reads each pixel after it was
    // overwritten. The first pixel therefore spreads along the whole row. A copy that buffers the
    // row or runs backwards would shift it instead and fail.
    for (size_t c = 0; c + 1 < 6; ++c) expected[4 + c + 1] = expected[4 + c];
    sprite_put_into(b.data(), 1, 0, b.data());
    EXPECT_EQ(b, expected);
}

TEST_F(Korvex, SpritePutsOnExpandedMemoryLayers) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    auto b = numbered_block(8, 8);
    sprite_put(1, 100, 150, b.data());
    sprite_put_flipped(2, 0, 190, b.data(), 3);
    // The 8 by 8 block at (100, 150) ends at (107, 157). In the second put, mirrored both ways,
    // block pixel (0, 0) ends up at the bottom right, (7, 197).
    EXPECT_EQ(layer_map(1)[320 * 157 + 107], block_pixel(b, 7, 7));
    EXPECT_EQ(layer_map(2)[320 * 197 + 7], block_pixel(b, 0, 0));
    lib_close();
}

// The clipped-span forms against the plain walk, over random blocks, places and clip boxes, on
// the screen, a base-memory layer (found without layer_map) and an expanded-memory layer.
TEST_F(Korvex, SpritePutsMatchThePlainWalk) {
    ASSERT_EQ(lib_init(1, 0, 0), 0);
    ASSERT_NE(base_layer_alloc(0), nullptr);
    const int16_t layers[] = {0, LAYER_BASE(0), 1};
    Random rnd(21);
    for (int n = 0; n < 4000; ++n) {
        int16_t layer = layers[rnd.between(0, 2)];
        // Heights from 250 to 262 lie on both sides of 256, where a row count of eight bits wraps
        // to 0 and starts again.
        int w = rnd.between(1, 40), h = rnd.chance(5) ? rnd.between(250, 262) : rnd.between(1, 40);
        auto b = rnd.block(w, h, rnd.between(0, 100));
        int x = rnd.between(-50, 330), y = rnd.between(-50, 210);
        // No clip box is set in this loop, so the test depends on random_clip_box giving the
        // library the same box that it returns for the plain walk.
        plain::Clip k = plain::random_clip_box(rnd);
        bool solid = rnd.chance(30);
        solid ? solid_mode_on() : solid_mode_off();
        // The range must match the six kinds in the switch below; a new kind has to be added in
        // both places.
        auto kind = static_cast<plain::Put>(rnd.between(0, 5));
        // Arguments go beyond eight bits, so each put must treat the upper bits of its mode,
        // colour or pattern as the plain walk does.
        int arg = rnd.between(0, 0x3FF);
        Picture before = rnd.picture(), expected = before;
        plain::sprite_put(expected, k, solid, x, y, b, kind, arg);
        layer_write(layer, before);
        auto x16 = static_cast<int16_t>(x), y16 = static_cast<int16_t>(y);
        auto a16 = static_cast<int16_t>(arg);
        switch (kind) {
        case plain::Put::plain: sprite_put(layer, x16, y16, b.data()); break;
        case plain::Put::flipped: sprite_put_flipped(layer, x16, y16, b.data(), a16); break;
        case plain::Put::silhouette: sprite_put_silhouette(layer, x16, y16, b.data(), a16); break;
        case plain::Put::bitwise: sprite_put_bitwise(layer, x16, y16, b.data(), a16); break;
        case plain::Put::pattern: sprite_put_pattern(layer, x16, y16, b.data(), a16); break;
        case plain::Put::fast: sprite_put_fast(layer, x16, y16, b.data()); break;
        }
        ASSERT_EQ(layer_read(layer), expected)
            << "case " << n << " kind " << static_cast<int>(kind) << " layer " << layer;
    }
    lib_close();
}

TEST_F(Korvex, SpritePutIntoMatchesThePlainWalk) {
    Random rnd(22);
    for (int n = 0; n < 2000; ++n) {
        auto dest = rnd.block(rnd.between(1, 30), rnd.between(1, 30));
        auto src = rnd.block(rnd.between(1, 30), rnd.between(1, 30));
        // Blocks are at most 30 wide and high, so offsets up to 35 either way include sources that
        // miss the destination completely.
        int x = rnd.between(-35, 35), y = rnd.between(-35, 35);
        bool solid = rnd.chance(40);
        solid ? solid_mode_on() : solid_mode_off();
        // The copy includes the header, so the comparison also fails if the put changes the
        // destination's size words.
        auto expected = dest;
        plain::sprite_put_into(expected, x, y, src, solid);
        sprite_put_into(dest.data(), static_cast<int16_t>(x), static_cast<int16_t>(y), src.data());
        ASSERT_EQ(dest, expected) << "case " << n;
    }
}

} // namespace
} // namespace korvex::test
