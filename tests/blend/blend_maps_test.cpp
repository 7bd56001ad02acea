// Blender map tables computed from a palette (the `korvex blend` command's work), checked
// against hand-worked mixes and loaded back through blender_load.
#include <cstring>
#include <vector>

#include "korvex/korvex.hpp"
#include "support/fixture.h"
#include "support/scratch_dir.h"
#include "tools/blend_maps.h"

namespace korvex::test {
namespace {

using tools::BlendMode;

// Six colours; the rest of the palette repeats white, which must never win over entry 1.
enum : uint8_t { BLACK, WHITE, GREY, RED, DARK_RED, PINK, NEAR_BLACK };

std::vector<uint8_t> palette() {
    std::vector<uint8_t> p(768, 63);
    const uint8_t colours[][3] = {{0, 0, 0},  {63, 63, 63}, {32, 32, 32}, {63, 0, 0},
                                  {32, 0, 0}, {63, 32, 32}, {2, 2, 2}};
    for (int c = 0; c < 7; ++c) std::memcpy(&p[c * 3], colours[c], 3);
    return p;
}

uint8_t entry(const std::vector<uint8_t>& table, uint8_t first, uint8_t f, uint8_t b) {
    return table[(f - first) * 256 + b];
}

TEST(BlendMaps, EntriesAreTheNearestColourToTheMix) {
    std::vector<uint8_t> pal = palette();
    struct Case {
        BlendMode mode;
        int opacity;
        uint8_t f, b, expected;
    };
    for (Case c : {
             // half way: white over black is 31.5 grey, nearest the 32 grey
             Case{BlendMode::translucent, 50, WHITE, BLACK, GREY},
             Case{BlendMode::translucent, 50, RED, BLACK, DARK_RED},
             Case{BlendMode::translucent, 50, RED, WHITE, PINK},
             // 1, 1, 1 lies as near black as the 2, 2, 2 entry: the lower index wins
             Case{BlendMode::translucent, 50, NEAR_BLACK, BLACK, BLACK},
             Case{BlendMode::translucent, 0, RED, GREY, GREY},
             Case{BlendMode::translucent, 100, RED, GREY, RED},
             Case{BlendMode::translucent, 25, WHITE, BLACK, NEAR_BLACK}, // 15.75: 13.75 from 2
             Case{BlendMode::additive, 0, RED, GREY, PINK},
             Case{BlendMode::additive, 0, DARK_RED, DARK_RED, RED}, // 64 is held at 63
             Case{BlendMode::additive, 0, WHITE, WHITE, WHITE},
             Case{BlendMode::multiply, 0, WHITE, RED, RED},
             Case{BlendMode::multiply, 0, RED, BLACK, BLACK},
             // 32 * 32 / 63 = 16.25: 14.25 from 2, 15.75 from 32, 16.25 from 0
             Case{BlendMode::multiply, 0, GREY, GREY, NEAR_BLACK},
             // 32, 16.25, 16.25: nearer the grey than the dark red
             Case{BlendMode::multiply, 0, PINK, GREY, GREY},
         }) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.opacity << " "
                                        << int{c.f} << " over " << int{c.b});
        std::vector<uint8_t> table = tools::blend_table(pal.data(), c.mode, c.opacity, c.f, c.f);
        ASSERT_EQ(table.size(), 256u);
        EXPECT_EQ(entry(table, c.f, c.f, c.b), c.expected);
    }
}

TEST(BlendMaps, PartialRangeHasOneRowPerCoveredColour) {
    std::vector<uint8_t> pal = palette();
    std::vector<uint8_t> table = tools::blend_table(pal.data(), BlendMode::translucent, 50, 3, 5);
    ASSERT_EQ(table.size(), 3u * 256);
    EXPECT_EQ(entry(table, 3, RED, BLACK), DARK_RED);
    EXPECT_EQ(entry(table, 3, PINK, PINK), PINK);
    EXPECT_EQ(entry(table, 3, DARK_RED, DARK_RED), DARK_RED);
    std::vector<uint8_t> file = tools::bmap_file(table, 3, 5);
    ASSERT_EQ(file.size(), 6u + 3 * 256);
    EXPECT_EQ(std::memcmp(file.data(), "BMap\x03\x05", 6), 0);
    EXPECT_EQ(std::memcmp(file.data() + 6, table.data(), table.size()), 0);
}

using BlendMapFiles = Korvex;

// The made file loads into a map, and a box drawn through it shows the mix.
TEST_F(BlendMapFiles, MadeMapLoadsAndDrawsTranslucently) {
    ScratchDir dir;
    std::vector<uint8_t> pal = palette();
    std::vector<uint8_t> table = tools::blend_table(pal.data(), BlendMode::translucent, 50, 0, 255);
    std::string at = dir.write("half.bmap", tools::bmap_file(table, 0, 255));
    ASSERT_EQ(blender_create(4, 0, 255), 0);
    ASSERT_EQ(blender_load(4, at.c_str()), 0);
    EXPECT_EQ(blender_get(4, RED, WHITE), PINK);

    uint8_t* screen = layer_map(0);
    std::memset(screen, BLACK, 160);
    std::memset(screen + 160, WHITE, 160);
    box_fill_blended(0, 0, 0, 319, 0, RED, 4);
    EXPECT_EQ(screen[0], DARK_RED);
    EXPECT_EQ(screen[319], PINK);
}

} // namespace
} // namespace korvex::test
