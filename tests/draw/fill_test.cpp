// The flood fill: the whole 4-connected area of the seed's colour inside the clip box, and the
// same pixels as the seed ring it replaces wherever that ring would not overflow.
#include "draw_support.h"
#include "plain_walk.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

int count_of(const Picture& p, uint8_t colour) {
    return static_cast<int>(std::count(p.begin(), p.end(), colour));
}

TEST_F(Korvex, FillOfAnEmptyLayerFillsEveryPixelFromAnySeed) {
    for (auto [x, y] : {Point{0, 0}, {319, 199}, {160, 100}, {319, 0}, {7, 150}}) {
        layer_fill(0, 0);
        area_fill(0, static_cast<int16_t>(x), static_cast<int16_t>(y), 5);
        EXPECT_EQ(count_of(layer_read(0), 5), 64000) << x << "," << y;
    }
}

// Pictures on which a ring of 1,279 seeds overflows and loses most of the area: one pixel in
// the middle, or four scattered ones.
TEST_F(Korvex, FillAroundScatteredPixelsFillsTheWholeArea) {
    struct Case {
        std::vector<Point> others;
        Point seed;
        int ring_fills; // what the ring would have filled
    } cases[] = {
        {{{160, 100}}, {319, 100}, 1119},
        {{{220, 54}, {151, 35}, {143, 2}, {93, 173}}, {259, 54}, 17697},
    };
    for (const auto& c : cases) {
        Picture p(64000, 0);
        for (auto [x, y] : c.others) p[320 * y + x] = 9;
        Picture ring = p;
        bool overflowed = false;
        plain::ring_fill(ring, plain::Clip{}, c.seed.first, c.seed.second, 5, overflowed);
        EXPECT_TRUE(overflowed);
        EXPECT_EQ(count_of(ring, 5), c.ring_fills);

        layer_write(0, p);
        area_fill(0, static_cast<int16_t>(c.seed.first), static_cast<int16_t>(c.seed.second), 5);
        Picture got = layer_read(0);
        EXPECT_EQ(count_of(got, 5), 64000 - static_cast<int>(c.others.size()));
        EXPECT_EQ(count_of(got, 9), static_cast<int>(c.others.size()));
    }
}

TEST_F(Korvex, FillStopsAtOutlinesTheClipBoxAndDiagonalGaps) {
    layer_fill(0, 0);
    box_draw(0, 50, 50, 150, 120, 7);
    area_fill(0, 100, 80, 3);
    Picture p = layer_read(0);
    EXPECT_EQ(count_of(p, 3), 99 * 69) << "only the inside";
    EXPECT_EQ(count_of(p, 7), 2 * 101 + 2 * 69);

    // A diagonal line is no wall for 8 neighbours but is one for 4.
    layer_fill(0, 0);
    line_draw(0, 0, 10, 10, 0, 7);
    area_fill(0, 0, 0, 3);
    EXPECT_EQ(pixel_get(0, 0, 0), 3);
    EXPECT_EQ(pixel_get(0, 10, 10), 0) << "the other side of the diagonal";

    layer_fill(0, 0);
    clip_box_set(20, 30, 99, 79);
    area_fill(0, 50, 50, 3);
    Points box;
    for (int y = 30; y <= 79; ++y)
        for (int x = 20; x <= 99; ++x) box.insert({x, y});
    EXPECT_EQ(drawn(layer_read(0)), box);
}

TEST_F(Korvex, FillWritesNothingForItsOwnColourOrASeedOutsideTheBox) {
    Picture before = Random(5).picture();
    layer_write(0, before);
    area_fill(0, 10, 10, static_cast<int16_t>(before[320 * 10 + 10] | 0x100));
    EXPECT_EQ(layer_read(0), before);

    // A seed just right of the box has no area in it, although a scan to the left that starts
    // one pixel left of the seed would enter the box there.
    layer_fill(0, 0);
    clip_box_set(10, 10, 100, 100);
    for (auto [x, y] : {Point{9, 50}, {101, 50}, {50, 9}, {50, 101}, {-1, 50}, {400, 400}}) {
        area_fill(0, static_cast<int16_t>(x), static_cast<int16_t>(y), 3);
        EXPECT_TRUE(drawn(layer_read(0)).empty()) << x << "," << y;
    }
}

// Pictures in which the ring does not overflow: mazes of boxes, lines, noise; random clip boxes.
TEST_F(Korvex, FillMatchesTheSeedRingWhereverTheRingHolds) {
    Random rnd(17);
    int compared = 0;
    for (int n = 0; n < 300; ++n) {
        Picture p(64000, 0);
        int shapes = rnd.between(0, 40);
        for (int s = 0; s < shapes; ++s) {
            int x1 = rnd.between(0, 319), y1 = rnd.between(0, 199);
            int x2 = rnd.between(0, 319), y2 = rnd.between(0, 199);
            uint8_t c = static_cast<uint8_t>(rnd.between(0, 3));
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                    if (rnd.chance(shapes % 3 == 0 ? 40 : 100)) p[320 * y + x] = c;
        }
        plain::Clip k;
        if (rnd.chance(50)) {
            k = plain::Clip{rnd.between(0, 160), rnd.between(0, 100), rnd.between(160, 319),
                            rnd.between(100, 199)};
        }
        int x = rnd.between(k.x1, k.x2), y = rnd.between(k.y1, k.y2);
        uint8_t colour = static_cast<uint8_t>(rnd.between(0, 4));
        Picture expected = p;
        bool overflowed = false;
        plain::ring_fill(expected, k, x, y, colour, overflowed);
        if (overflowed) continue;
        ++compared;
        layer_write(0, p);
        clip_box_set(static_cast<int16_t>(k.x1), static_cast<int16_t>(k.y1),
                     static_cast<int16_t>(k.x2), static_cast<int16_t>(k.y2));
        area_fill(0, static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
        ASSERT_EQ(layer_read(0), expected) << "case " << n;
    }
    EXPECT_GT(compared, 200);
}

// The worst picture for a run stack: single-pixel runs in every row, a comb joined at one edge.
TEST_F(Korvex, FillOfACombReachesEveryTooth) {
    layer_fill(0, 0);
    for (int x = 1; x < 320; x += 2)
        line_draw(0, static_cast<int16_t>(x), 1, static_cast<int16_t>(x), 199, 7);
    area_fill(0, 0, 199, 3);
    EXPECT_EQ(count_of(layer_read(0), 3), 64000 - 160 * 199);
}

TEST_F(Korvex, FillOnAnExpandedMemoryLayer) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    box_draw(2, 10, 10, 20, 20, 7);
    area_fill(2, 15, 15, 3);
    layer_map(1);
    Picture p = layer_read(2);
    EXPECT_EQ(count_of(p, 3), 81);
    lib_close();
}

} // namespace
} // namespace korvex::test
