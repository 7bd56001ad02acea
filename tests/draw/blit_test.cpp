// Whole-layer transparent and mask copies, block_copy, and scrolling, on every kind of layer.
#include "draw_support.h"
#include "plain_walk.h"
#include "platform/devices/ems.h"
#include "support/fixture.h"
#include "support/window_kinds.h"

namespace korvex::test {
namespace {

// Layers of each kind once the library is open: screen, expanded memory (the last one too) and
// base memory; with the expanded-memory window as aliased pages and as copies.
class Blits : public ::testing::TestWithParam<WindowKind> {
  protected:
    void SetUp() override {
        fresh_window_machine(GetParam());
        ASSERT_EQ(lib_init(3, 0, 0), 0);
        ASSERT_NE(base_layer_alloc(0), nullptr);
        ASSERT_NE(base_layer_alloc(1), nullptr);
    }
    void TearDown() override { lib_close(); }
    static constexpr int16_t kinds[] = {0, 1, 2, 3, LAYER_BASE(0), LAYER_BASE(1)};
    static constexpr int KINDS = 6;
};

INSTANTIATE_TEST_SUITE_P(Window, Blits, WINDOW_KINDS, window_kind_name);

TEST_P(Blits, TransparentAndMaskCopiesBetweenEveryPairOfLayers) {
    Random rnd(41);
    for (int16_t from : kinds)
        for (int16_t to : kinds) {
            if (from == to) continue;
            Picture s = rnd.picture(), d = rnd.picture();
            for (size_t i = 0; i < s.size(); i += 2) s[i] = 0;
            layer_write(from, s);
            layer_write(to, d);
            ems_window_map(static_cast<uint16_t>(rnd.between(0, 8))); // any pages, in any place
            layer_copy_transparent(from, to);
            Picture expected = d;
            for (size_t i = 0; i < s.size(); ++i)
                if (s[i] != 0) expected[i] = s[i];
            ASSERT_EQ(layer_read(to), expected) << from << " onto " << to;
            ASSERT_EQ(layer_read(from), s);

            layer_copy_mask(from, to, 0x0F01);
            for (size_t i = 0; i < s.size(); ++i) expected[i] = s[i] != 0 ? 1 : 15;
            ASSERT_EQ(layer_read(to), expected) << from << " onto " << to;
            layer_copy_mask(from, to, 15);
            for (size_t i = 0; i < s.size(); ++i) expected[i] = s[i] != 0 ? 15 : 0;
            ASSERT_EQ(layer_read(to), expected) << from << " onto " << to;
        }
}

TEST_P(Blits, WholeLayerCopiesKeepTheWindowRecordTrue) {
    Picture one = Random(42).picture();
    layer_write(1, one);
    uint8_t* window = layer_map(3);
    window[0] = 77;
    layer_copy_transparent(2, 1);
    layer_copy_mask(1, 2, 0x0102);
    EXPECT_EQ(state.core.ems_mapped_page, 8);
    EXPECT_EQ(headless_ems_mapping(0), 8);
    EXPECT_EQ(headless_ems_mapping(3), 11);
    EXPECT_EQ(window[0], 77) << "an address from layer_map stays good";
    // The pages past the 64,000 bytes are not the layer and are left alone.
    const uint8_t* page3 = platform::machine().ems.page_bytes(state.core.ems_handle, 4 + 3);
    EXPECT_EQ(std::count(page3 + (64000 - 3 * 16384), page3 + 16384, 0), 65536 - 64000);
}

TEST_P(Blits, CopiesOfALayerOntoItselfChangeNothing) {
    Picture p = Random(43).picture();
    for (int16_t l : kinds) {
        layer_write(l, p);
        layer_copy_transparent(l, l);
        layer_copy_mask(l, l, 0x0102);
        block_copy(l, 0, 0, 100, 100, l, 5, 5);
        EXPECT_EQ(layer_read(l), p) << l;
    }
}

TEST_P(Blits, BlockCopyClipsTheDestinationAndFollowsSolidMode) {
    Picture s(64000, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            s[320 * y + x] = (x + y) % 3 == 0 ? 0 : static_cast<uint8_t>(1 + x + y);
    layer_write(LAYER_BASE(0), s);
    for (int solid : {0, 1}) {
        solid ? solid_mode_on() : solid_mode_off();
        layer_fill(1, 200);
        block_copy(LAYER_BASE(0), 0, 0, 29, 29, 1, -10, -10);
        Picture d = layer_read(1);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                uint8_t p = x < 20 && y < 20 ? s[320 * (y + 10) + x + 10] : 0;
                uint8_t expected = x < 20 && y < 20 ? (p != 0 || solid ? p : 200) : 200;
                ASSERT_EQ(d[320 * y + x], expected) << x << "," << y << " solid " << solid;
            }
    }
}

// The two-page mapping: source pages from the page of the rectangle's first pixel (at most page
// 2), destination pages likewise (page 0 above the layer's start); a rectangle that fits maps two
// pages a side and unmaps them afterwards, one that does not maps the pair it reaches as well.
TEST_P(Blits, BlockCopyMapsTwoPagesOfEachLayer) {
    struct Case {
        int x1, y1, rows, x, y;
        uint32_t maps;
    } cases[] = {
        {0, 0, 6, 0, 0, 8},      {0, 110, 6, -5, -5, 8}, // source from page 2
        {10, 110, 6, 0, 150, 8}, {0, 190, 6, 0, 199, 8}, // never beyond page 2
        {0, 52, 6, 300, 103, 8}, {0, 0, 120, 0, 0, 12},  // past the pairs first mapped
        {0, 0, 200, 0, 0, 12},
    };
    for (auto c : cases) {
        layer_map(3); // the window shows neither layer
        headless_ems_calls_reset();
        block_copy(1, static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                   static_cast<int16_t>(c.x1 + 9), static_cast<int16_t>(c.y1 + c.rows - 1), 2,
                   static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
        EXPECT_EQ(headless_ems_calls(0x44), c.maps)
            << c.x1 << "," << c.y1 << " to " << c.x << "," << c.y;
        for (uint8_t p = 0; p < 4; ++p) EXPECT_EQ(headless_ems_mapping(p), -1);
        EXPECT_EQ(state.core.ems_mapped_page, 0xFFFF);
    }
    layer_fill(3, 1); // the next layer_map maps afresh
    EXPECT_EQ(headless_ems_mapping(0), 8);
    EXPECT_EQ(layer_read(3), Picture(64000, 1));
    block_copy(0, 0, 0, 5, 5, LAYER_BASE(0), 0, 0);
    EXPECT_EQ(state.core.ems_mapped_page, 0xFFFF) << "whatever the layers";
}

// Drawing through the window, then block_copy onto the same layer, then drawing again: nothing
// is lost between the window and the pages, however the window is made.
TEST_P(Blits, BlockCopyKeepsWhatWasDrawnThroughTheWindow) {
    solid_mode_on();
    layer_fill(0, 3);
    for (int16_t onto : {1, 3}) {
        layer_fill(onto, 0);
        pixel_set(onto, 5, 5, 9);
        block_copy(0, 0, 0, 3, 3, onto, 100, 10);
        pixel_set(onto, 6, 6, 8);
        block_copy(onto, 100, 10, 103, 13, 2, 0, 0);
        Picture p = layer_read(onto);
        EXPECT_EQ(p[320 * 5 + 5], 9);
        EXPECT_EQ(p[320 * 6 + 6], 8);
        EXPECT_EQ(p[320 * 10 + 100], 3);
        EXPECT_EQ(layer_read(2)[0], 3);
    }
}

// Rectangles of any size are copied whole, also between expanded-memory layers where they
// reach beyond the two pages first mapped.
TEST_P(Blits, BlockCopyMatchesThePlainWalkOnEveryLayerPair) {
    Random rnd(44);
    for (int n = 0; n < 600; ++n) {
        int16_t from = kinds[rnd.between(0, KINDS - 1)], to = kinds[rnd.between(0, KINDS - 1)];
        if (from == to) continue;
        Picture s = rnd.picture(), d = rnd.picture();
        for (auto& b : s)
            if (rnd.chance(30)) b = 0;
        layer_write(from, s);
        layer_write(to, d);
        // A window that straddles two layers: the pages of one pair lie apart.
        if (rnd.chance(30)) ems_window_map(static_cast<uint16_t>(rnd.between(0, 8)));
        int x1 = rnd.between(-40, 330), y1 = rnd.between(-40, 210);
        int x2 = x1 + rnd.between(-2, rnd.chance(20) ? 330 : 70);
        int y2 = y1 + rnd.between(-2, rnd.chance(20) ? 260 : 70);
        int x = rnd.between(-80, 330), y = rnd.between(-80, 210);
        plain::Clip k = plain::random_clip_box(rnd);
        bool solid = rnd.chance(40);
        solid ? solid_mode_on() : solid_mode_off();
        Picture expected = d;
        if (x2 >= x1 && y2 >= y1) plain::block_copy(s, x1, y1, x2, y2, expected, k, solid, x, y);
        block_copy(from, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                   static_cast<int16_t>(x2), static_cast<int16_t>(y2), to, static_cast<int16_t>(x),
                   static_cast<int16_t>(y));
        ASSERT_EQ(layer_read(to), expected) << "case " << n << ": " << from << " onto " << to;
        ASSERT_EQ(layer_read(from), s) << "case " << n << ": " << from << " onto " << to;
    }
}

// Two numbers for the same memory: an unallocated base slot and a number above the reserved
// layers both name the screen, so the copy overlaps itself and goes pixel by pixel.
TEST_P(Blits, BlockCopyBetweenTwoNamesOfTheScreenGoesInOrder) {
    Picture p(64000, 0);
    for (int x = 0; x < 8; ++x) p[x] = static_cast<uint8_t>(x + 1);
    layer_write(0, p);
    solid_mode_on();
    block_copy(0, 0, 0, 6, 0, LAYER_BASE(5), 1, 0);
    Picture got = layer_read(0);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 8), std::vector<int>(8, 1));
}

TEST_P(Blits, LayerScrollMovesTheWholeRun) {
    Picture p = Random(45).picture();
    struct Case {
        int dx, dy;
    } cases[] = {{0, 1},   {0, 0},         {-1, 0},         {1, 0},       {5, -3},
                 {0, 102}, {0, -102},      {0, 150},        {-319, -199}, {319, 199},
                 {0, 200}, {32767, 32767}, {-32768, -32768}};
    for (auto c : cases) {
        layer_write(LAYER_BASE(0), p);
        layer_scroll(LAYER_BASE(0), static_cast<int16_t>(c.dx), static_cast<int16_t>(c.dy));
        int offset = c.dy * 320 + c.dx;
        Picture expected = p;
        for (int k = 0; k < 64000; ++k)
            if (k - offset >= 0 && k - offset < 64000) expected[k] = p[k - offset];
        ASSERT_EQ(layer_read(LAYER_BASE(0)), expected) << c.dx << "," << c.dy;
    }
    layer_write(1, p);
    layer_scroll(1, -1, 0);
    EXPECT_EQ(layer_read(1)[319], p[320]) << "the first pixel of a row becomes the last above";
}

TEST_P(Blits, RegionScrollMovesOneLineAndDoublesTheLast) {
    struct Case {
        int direction;
        std::vector<int> row;    // (0, 0)-(3, 0) holding 1, 2, 3, 4
        std::vector<int> column; // (0, 0)-(0, 3) holding A, B, C, D = 10, 11, 12, 13
    } cases[] = {{SCROLL_LEFT, {2, 3, 4, 4}, {10, 11, 12, 13}},
                 {SCROLL_RIGHT, {1, 1, 2, 3}, {10, 11, 12, 13}},
                 {SCROLL_UP, {1, 2, 3, 4}, {11, 12, 13, 13}},
                 {SCROLL_DOWN, {1, 2, 3, 4}, {10, 10, 11, 12}},
                 {7, {1, 2, 3, 4}, {11, 12, 13, 13}}};
    for (const auto& c : cases) {
        layer_fill(0, 0);
        for (int i = 0; i < 4; ++i)
            pixel_set(0, static_cast<int16_t>(10 + i), 10, static_cast<int16_t>(1 + i));
        for (int i = 0; i < 4; ++i)
            pixel_set(0, 50, static_cast<int16_t>(10 + i), static_cast<int16_t>(10 + i));
        region_scroll(0, 10, 10, 13, 10, static_cast<int16_t>(c.direction));
        region_scroll(0, 50, 10, 50, 13, static_cast<int16_t>(c.direction));
        std::vector<int> row, column;
        for (int i = 0; i < 4; ++i) row.push_back(pixel_get(0, static_cast<int16_t>(10 + i), 10));
        for (int i = 0; i < 4; ++i)
            column.push_back(pixel_get(0, 50, static_cast<int16_t>(10 + i)));
        EXPECT_EQ(row, c.row) << c.direction;
        EXPECT_EQ(column, c.column) << c.direction;
    }
}

// Rectangles reaching past the layer scroll the part on the layer; reversed ones nothing.
TEST_P(Blits, RegionScrollOffTheLayer) {
    Picture p = Random(46).picture();
    for (int direction = 0; direction < 4; ++direction) {
        layer_write(0, p);
        region_scroll(0, 300, 190, 400, 300, static_cast<int16_t>(direction));
        Picture clipped = layer_read(0);
        layer_write(0, p);
        region_scroll(0, 300, 190, 319, 199, static_cast<int16_t>(direction));
        EXPECT_EQ(clipped, layer_read(0)) << direction;
        layer_write(0, p);
        region_scroll(0, 20, 20, 10, 30, static_cast<int16_t>(direction));
        region_scroll(0, 400, 0, 500, 10, static_cast<int16_t>(direction));
        EXPECT_EQ(layer_read(0), p);
    }
}

} // namespace
} // namespace korvex::test
