// The mouse service's pointer drawn over a shown frame: AND then XOR on the palette indices,
// bit 15 leftmost, clipped at the screen's edges, the screen bytes themselves untouched.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/pointer_pixels.h"
#include "platform/common/screen_pixels.h"

namespace korvex::platform {
namespace {

TEST(PointerPixels, EachPixelIsAndedThenXoredWithColourFifteen) {
    struct Case {
        uint8_t screen;
        bool keep, invert;
        uint8_t shown;
    };
    for (Case c : {Case{0x37, true, false, 0x37}, // transparent
                   {0x37, false, false, 0x00},    // the edge: colour 0
                   {0x37, false, true, 0x0F},     // the body: colour 15
                   {0x37, true, true, 0x38},      // inverted: low four bits flipped
                   {0xF5, true, true, 0xFA},
                   {0x0F, true, true, 0x00}})
        EXPECT_EQ(pointer_index(c.screen, c.keep, c.invert), c.shown)
            << int(c.screen) << " " << c.keep << c.invert;
}

constexpr size_t PITCH = 330; // pixels a row, the last ten padding
constexpr uint32_t PADDING = 0xDEADBEEF;

// Index i shows as 0xFF0000ii, so the shown pixels read back as indices.
struct Shown {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(PITCH * 200, PADDING);
    int at(int x, int y) const { return static_cast<int>(pixels[PITCH * y + x] & 0xFF); }
};

Shown show(const std::vector<uint8_t>& screen, const Mouse::PointerImage& pointer) {
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i;
    Shown s;
    screen_to_argb(screen.data(), palette, s.pixels.data(), PITCH * 4);
    pointer_to_argb(screen.data(), palette, pointer, s.pixels.data(), PITCH * 4);
    return s;
}

// Row 0: leftmost pixel edge, then body, rightmost inverted; row 1 all edge; rows 2-15 clear.
Mouse::PointerImage test_pointer(int16_t left, int16_t top) {
    Mouse::PointerImage p;
    p.visible = true;
    p.left = left, p.top = top;
    for (int r = 0; r < 16; ++r) p.screen_mask[r] = 0xFFFF;
    p.screen_mask[0] = 0x3FFF, p.pointer_mask[0] = 0x4001;
    p.screen_mask[1] = 0x0000;
    return p;
}

TEST(PointerPixels, DrawnOverTheFrameBitFifteenLeftmost) {
    std::vector<uint8_t> screen(64000, 0x21);
    const std::vector<uint8_t> before = screen;
    Shown s = show(screen, test_pointer(100, 50));
    EXPECT_EQ(screen, before); // only the shown picture changes
    EXPECT_EQ(s.at(100, 50), 0x00);
    EXPECT_EQ(s.at(101, 50), 0x0F);
    for (int x = 102; x < 115; ++x) EXPECT_EQ(s.at(x, 50), 0x21) << x;
    EXPECT_EQ(s.at(115, 50), 0x2E);
    for (int x = 100; x < 116; ++x) EXPECT_EQ(s.at(x, 51), 0x00) << x;
    for (int y = 52; y < 66; ++y)
        for (int x = 100; x < 116; ++x) ASSERT_EQ(s.at(x, y), 0x21) << x << "," << y;
    // Around it, the frame as converted.
    for (int x = 98; x < 118; ++x) EXPECT_EQ(s.at(x, 49), 0x21) << x;
    EXPECT_EQ(s.at(99, 50), 0x21);
    EXPECT_EQ(s.at(116, 51), 0x21);
}

TEST(PointerPixels, ClippedAtEveryEdgeAndAbsentWhenHidden) {
    std::vector<uint8_t> screen(64000, 0x21);
    struct Case {
        int16_t left, top;
        int edge_x, edge_y; // a pixel of row 1 (colour 0) that is on the screen
    };
    for (Case c : {Case{-15, -1, 0, 0}, {305, 198, 319, 199}, {-3, 190, 0, 191}}) {
        Shown s = show(screen, test_pointer(c.left, c.top));
        EXPECT_EQ(s.at(c.edge_x, c.edge_y), 0x00) << c.left << "," << c.top;
        for (int y = 0; y < 200; ++y)
            for (size_t x = 320; x < PITCH; ++x)
                ASSERT_EQ(s.pixels[PITCH * y + x], PADDING) << "row " << y << " padding";
    }
    // Wholly off the screen, and hidden: nothing drawn.
    Mouse::PointerImage hidden = test_pointer(100, 50);
    hidden.visible = false;
    for (const Mouse::PointerImage& p : {test_pointer(-16, 0), test_pointer(320, 0),
                                         test_pointer(0, 200), test_pointer(0, -16), hidden}) {
        Shown s = show(screen, p);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(s.at(x, y), 0x21) << x << "," << y;
    }
}

} // namespace
} // namespace korvex::platform
