// The 8-bit screen through the colour registers into 32-bit pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/common/screen_pixels.h"

namespace korvex::platform {
namespace {

TEST(ScreenPixels, SixBitLevelsBecomeTheNearestEightBitLevel) {
    struct Case {
        uint8_t v, level;
    };
    for (Case c :
         {Case{0, 0}, {1, 4}, {16, 65}, {31, 125}, {32, 130}, {47, 190}, {62, 251}, {63, 255}})
        EXPECT_EQ(dac_level_8bit(c.v), c.level) << "v = " << int(c.v);
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(dac_level_8bit(static_cast<uint8_t>(v)), std::lround(v * 255.0 / 63.0))
            << "v = " << v;
}

TEST(ScreenPixels, PaletteBecomesArgbWithFullAlpha) {
    uint8_t dac[768] = {};
    dac[3 * 1 + 0] = 63;                                          // 1: red
    dac[3 * 2 + 1] = 63;                                          // 2: green
    dac[3 * 3 + 2] = 63;                                          // 3: blue
    dac[3 * 4 + 0] = 32, dac[3 * 4 + 1] = 16, dac[3 * 4 + 2] = 8; // 4: a brown
    dac[3 * 255 + 0] = dac[3 * 255 + 1] = dac[3 * 255 + 2] = 63;
    uint32_t argb[256];
    palette_to_argb(dac, argb);
    EXPECT_EQ(argb[0], 0xFF000000u);
    EXPECT_EQ(argb[1], 0xFFFF0000u);
    EXPECT_EQ(argb[2], 0xFF00FF00u);
    EXPECT_EQ(argb[3], 0xFF0000FFu);
    EXPECT_EQ(argb[4], 0xFF824120u);
    EXPECT_EQ(argb[255], 0xFFFFFFFFu);
}

// Every index at every position of a row, rows written at the given pitch and nothing between.
// Both forms (the widest steps the processor has, and the portable lookups), with one alpha for
// every entry and with alphas that differ, at a padded pitch and at the packed one.
TEST(ScreenPixels, ScreenGoesThroughThePaletteIntoPitchedRows) {
    std::vector<uint8_t> screen(64000);
    for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i * 7 + i / 320);
    for (bool portable : {false, true})
        for (uint32_t alpha_step : {0u, 0x01000000u})
            for (size_t pitch_pixels : {320, 336}) { // 336: padding after each row
                SCOPED_TRACE(testing::Message() << "portable " << portable << ", alpha step "
                                                << alpha_step << ", pitch " << pitch_pixels);
                uint32_t palette[256];
                for (int i = 0; i < 256; ++i)
                    palette[i] = (0xFF000000u - alpha_step * static_cast<uint32_t>(i)) |
                                 static_cast<uint32_t>(i * 0x010203 + (i & 0x81) * 0x4000);
                std::vector<uint32_t> out(pitch_pixels * 200, 0xDEADBEEF);
                screen_pixels_portable(portable);
                screen_to_argb(screen.data(), palette, out.data(), pitch_pixels * 4);
                screen_pixels_portable(false);
                for (int y = 0; y < 200; ++y) {
                    for (int x = 0; x < 320; ++x)
                        ASSERT_EQ(out[y * pitch_pixels + x], palette[screen[320 * y + x]])
                            << x << "," << y;
                    for (size_t x = 320; x < pitch_pixels; ++x)
                        ASSERT_EQ(out[y * pitch_pixels + x], 0xDEADBEEFu) << "padding of row " << y;
                }
            }
}

} // namespace
} // namespace korvex::platform
