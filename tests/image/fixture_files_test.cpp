// The committed pictures of tests/data, written by ImageMagick and Pillow (make_fixtures.sh
// says how), load as the real-world picture or are refused as the library must.
#include "image/image_test_support.h"
#include "image/real_world_picture.h"

namespace korvex::test {

using FixtureFiles = ImageTest;

TEST_F(FixtureFiles, LoadAsTheRealWorldPictureOrAreRefused) {
    struct Case {
        const char* file;
        int16_t result;
        bool same_indices; // Pillow keeps the indices; ImageMagick orders colours its own way
        // Colours the file supplies; palette bytes from three times this number on must keep the
        // sentinel. Refused files never reach that check.
        int table_entries;
    };
    const Case cases[] = {
        {"im-palette.bmp", 0, false, 256}, {"im-palette-v5.bmp", 0, false, 256},
        {"im-os2.bmp", 0, false, 256},     {"im-palette.pcx", 0, false, 256},
        {"pillow.bmp", 0, true, 40},       {"pillow.pcx", 0, true, 256},
        {"im-rle8.bmp", 3, false, 0},      {"im-truecolor.pcx", 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, 768);
        width = height = -1;
        ASSERT_EQ(load(std::string(KORVEX_TEST_DATA) + "/" + c.file, 4, 2), c.result);
        expect_clean();
        if (c.result != 0) {
            EXPECT_EQ(error_code(), 11);
            EXPECT_TRUE(layer_untouched());
            EXPECT_TRUE(palette_untouched());
            continue;
        }
        EXPECT_EQ(width, 13);
        EXPECT_EQ(height, 7);
        // The whole layer is scanned, so a stray write outside the picture fails as well. Drawn at
        // (4, 2), the 13 x 7 picture covers columns 4 to 16 and rows 2 to 8.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                uint8_t v = layer[y * 320 + x];
                bool inside = x >= 4 && x < 17 && y >= 2 && y < 9;
                if (!inside) {
                    ASSERT_EQ(v, LAYER_SENTINEL) << x << ", " << y;
                    continue;
                }
                int i = real_world_index(x - 4, y - 2);
                if (c.same_indices) {
                    ASSERT_EQ(v, i);
                }
                // The colour is looked up through the pixel's own index v, so a file whose table
                // is in another order still passes if it looks the same. Palette values are a
                // quarter of the 8-bit ones, so the exact comparison needs picture colours that
                // are multiples of 4.
                auto want = real_world_colour(i);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(palette[3 * v + k] * 4, want[k]) << x << ", " << y << " ch " << k;
            }
        // For 40 entries this checks bytes 120 to 767; for 256 it has nothing to check.
        for (int b = 3 * c.table_entries; b < 768; ++b) ASSERT_EQ(palette[b], PALETTE_SENTINEL);
    }
}

} // namespace korvex::test
