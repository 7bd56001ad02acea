/*
 * Loads files that begin with 0xFD in two forms: a sprite block with its own width and height, and
 * a full-screen dump whose header gives only a length. The tests build the bytes in memory, load
 * them and compare the layer and palette with the Picture they came from. Sentinel values written
 * beforehand show which bytes a load left alone. In both forms the palette comes last and may be
 * absent.
 */
#include "image/image_test_support.h"

namespace korvex::test {

using MemoryImageLoad = ImageTest;

// Pixels repeat from the start when length exceeds the picture: 65,535 bytes from a 320 x 200
// picture are its 64,000 followed by the first 1,535 again. The picture must have pixels unless
// length is 0, because the index is taken modulo their number.
Bytes full_screen_file(const Picture& p, uint16_t length, bool with_palette) {
    Bytes b = {0xFD};
    put16(b, 1, 0xA000), put16(b, 3, 0x1234), put16(b, 5, length);
    for (size_t i = 0; i < length; ++i) b.push_back(p.pixels[i % p.pixels.size()]);
    if (with_palette) b.insert(b.end(), p.palette.begin(), p.palette.end());
    return b;
}

TEST_F(MemoryImageLoad, SpriteFormLoadsRowsAtTheLayerStride) {
    Picture p = pattern(10, 6);
    ASSERT_EQ(load_bytes(memory_image_sprite(p), 15, 7), 0);
    EXPECT_TRUE(shows(p, 15, 7));
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 6);
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    expect_clean();
}

TEST_F(MemoryImageLoad, PaletteIsTakenAsStoredOrLeftAloneWhenAbsent) {
    Picture p = pattern(3, 3);
    for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<uint8_t>(255 - i % 256); // not /4
    // The file without a palette has to go first, while the buffer still holds its sentinel; the
    // second load overwrites it.
    ASSERT_EQ(load_bytes(memory_image_sprite(p, false)), 0);
    EXPECT_TRUE(palette_untouched());
    ASSERT_EQ(load_bytes(memory_image_sprite(p, true)), 0);
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
}

TEST_F(MemoryImageLoad, FullScreenFormWritesExactly64000Bytes) {
    ASSERT_EQ(lib_init(1, 0, 0), 0);
    uint8_t* window = layer_map(1);
    std::memset(window, 0x5C, 65536); // the four pages hold 1,536 bytes past the layer
    Picture p = pattern(320, 200);
    ASSERT_EQ(image_load(1, 0, 0, scratch.write("screen", full_screen_file(p, 64000, true)).c_str(),
                         palette, &width, &height),
              0);
    window = layer_map(1);
    EXPECT_EQ(Bytes(window, window + 64000), p.pixels);
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(window[i], 0x5C) << i;
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    EXPECT_EQ(state.core.ems_mapped_page, 0); // the window record stays true
    lib_close();
}

// A dump placed away from the origin is a 320-pixel wide picture: what falls off the layer is
// dropped, not wrapped onto the next row or past the layer's end.
TEST_F(MemoryImageLoad, FullScreenFormAwayFromTheOriginIsClipped) {
    Picture p = pattern(320, 200);
    // At (5, 3) each row keeps its first 315 pixels and only the first 197 rows fit.
    ASSERT_EQ(load_bytes(full_screen_file(p, 64000, false), 5, 3), 0);
    EXPECT_TRUE(shows(p, 5, 3));
}

TEST_F(MemoryImageLoad, LengthFieldDecidesTheDataAndWherePaletteStarts) {
    Picture p = pattern(320, 200);
    struct Case {
        const char* what;
        uint16_t length;
    };
    // Short dumps fill the rows they reach; long ones end at the layer's last row.
    const Case cases[] = {{"3 bytes", 3}, {"one row and a bit", 400}, {"65,535 bytes", 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        // Every case stores the same palette, so without this reset a load that missed it would
        // pass on the previous case's bytes.
        std::memset(palette, PALETTE_SENTINEL, 768);
        ASSERT_EQ(load_bytes(full_screen_file(p, c.length, true)), 0);
        for (int i = 0; i < 64000; ++i)
            ASSERT_EQ(layer[i], i < c.length ? p.pixels[i % p.pixels.size()] : LAYER_SENTINEL) << i;
        // For the 65,535-byte dump this holds only if the loader skips the 1,535 bytes that do not
        // fit before it reads the palette.
        EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    }
}

TEST_F(MemoryImageLoad, BadAndShortFiles) {
    Picture p = pattern(4, 4);
    Bytes whole = memory_image_sprite(p);
    struct Case {
        const char* what;
        Bytes file;
        int16_t result;
    };
    auto with = [&](auto change) {
        Bytes b = whole;
        change(b);
        return b;
    };
    // The sprite header is 11 bytes, so cuts at 5 and 9 end inside it and give 3. A cut at 20
    // leaves 9 of the 16 pixels and gives 2. The width field counts eighths of a pixel, so 7 is
    // less than one pixel.
    const Case cases[] = {
        {"header cut short", Bytes(whole.begin(), whole.begin() + 5), 3},
        {"sprite block cut short", Bytes(whole.begin(), whole.begin() + 9), 3},
        {"width below 8 units", with([](Bytes& b) { put16(b, 7, 7); }), 3},
        {"height 0", with([](Bytes& b) { put16(b, 9, 0); }), 3},
        {"negative height", with([](Bytes& b) { put16(b, 9, 0x8001); }), 3},
        {"pixels cut short", Bytes(whole.begin(), whole.begin() + 20), 2},
        {"palette cut short", Bytes(whole.begin(), whole.end() - 1), 2},
        // A full-screen dump of no bytes, with and without a palette after it.
        {"full screen, length 0", full_screen_file(pattern(320, 200), 0, false), 3},
        {"full screen, length 0, palette", full_screen_file(pattern(320, 200), 0, true), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, 768);
        EXPECT_EQ(load_bytes(c.file), c.result);
        EXPECT_EQ(error_code(), c.result == 3 ? 11 : 5);
        // After a read error the header was already accepted, so nothing is claimed here about
        // what reached the layer or palette.
        if (c.result == 3) {
            EXPECT_TRUE(layer_untouched());
            EXPECT_TRUE(palette_untouched());
        }
        expect_clean();
    }
}

} // namespace korvex::test
