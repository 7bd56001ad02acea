/*
 * Checks the BMP loader against files built in memory from a generated picture, in the Windows and
 * the OS/2 layout. Each test loads such bytes through the shared fixture, then compares the layer,
 * the palette, the reported size and the error code with the picture. Layer and palette hold
 * sentinel values beforehand, so a test sees both what was written and what was left alone. Tests
 * that load several good files in one loop refill both before each load, otherwise the pixels of
 * one case could pass for those of the next.
 */
#include "image/image_test_support.h"

namespace korvex::test {

using BmpLoad = ImageTest;

TEST_F(BmpLoad, FullScreenPictureFillsTheLayerWithItsPalette) {
    Picture p = pattern(320, 200);
    ASSERT_EQ(load_bytes(bmp_file(p)), 0);
    EXPECT_TRUE(shows(p, 0, 0));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    EXPECT_EQ(error_code(), 29); // a success leaves the error code alone
    expect_clean();
}

// Rows are stored in multiples of 4 bytes, so 5 pixels take 8. The pixels start at 1078, which is
// 14 + 40 bytes of headers and 256 table entries of 4 bytes, and three rows make the file 1102
// bytes long.
TEST_F(BmpLoad, NarrowRowsSkipTheirFillAndGoBottomRowLast) {
    Picture p = pattern(5, 3);
    Bytes file = bmp_file(p);
    ASSERT_EQ(file.size(), 1078u + 8 * 3);
    std::fill(file.begin() + 1078, file.end(), 0); // fill bytes become visible if misread
    // The rows are written again by hand, so the expected order does not rest on the file builder:
    // k = 0 puts picture row 2 at 1078 and k = 2 puts row 0 at 1094. Bytes 5 to 7 of each stored
    // row stay 0.
    for (int k = 0; k < 3; ++k)
        for (int x = 0; x < 5; ++x) file[1078 + 8 * k + x] = p.at(x, 2 - k);
    ASSERT_EQ(load_bytes(file, 10, 20), 0);
    EXPECT_TRUE(shows(p, 10, 20)); // column x + 5 keeps the sentinel
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
}

// The table follows the 54 header bytes. File order is blue, green, red, while the palette holds
// red first: 4 / 4 = 1, 128 / 4 = 32, and 255 / 4 is cut to 63. The fourth byte, 99, must not show
// up anywhere.
TEST_F(BmpLoad, ColourTableValuesAreDividedByFourIntoRedGreenBlue) {
    Picture p = pattern(4, 1);
    Bytes file = bmp_file(p);
    file[54] = 255, file[55] = 128, file[56] = 4, file[57] = 99; // blue, green, red, reserved
    ASSERT_EQ(load_bytes(file), 0);
    EXPECT_EQ(palette[0], 1);
    EXPECT_EQ(palette[1], 32);
    EXPECT_EQ(palette[2], 63);
}

// What today's writers make: larger info headers, short colour tables, pixel data wherever the
// header says, top-down rows.
TEST_F(BmpLoad, ReadsTheLayoutsOfCurrentWriters) {
    struct Case {
        const char* what;
        BmpLayout layout;
    };
    const Case cases[] = {
        {"108-byte info header", {.info_size = 108}},
        {"124-byte info header", {.info_size = 124}},
        {"top-down rows", {.height_sign = -1}},
        {"gap before the pixels", {.gap = 37}},
        {"124-byte header, 16 entries, top-down",
         {.info_size = 124, .height_sign = -1, .entries = 16, .colours_used = 16}},
        {"last row without its fill", {.last_row_fill = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, 768);
        Picture p = pattern(7, 5);
        ASSERT_EQ(load_bytes(bmp_file(p, c.layout), 3, 4), 0);
        EXPECT_TRUE(shows(p, 3, 4));
        // The height comes back positive for top-down files too, although their header stores it
        // negated.
        EXPECT_EQ(height, 5);
        // Only the entries stored in the file may change the palette: with 16 entries bytes 0 to
        // 47 are the picture's and bytes 48 to 767 keep the sentinel.
        for (uint32_t i = 0; i < 768; ++i)
            EXPECT_EQ(palette[i], i < 3 * c.layout.entries ? p.palette[i] : PALETTE_SENTINEL)
                << "palette byte " << i;
    }
}

// The OS/2 form (ImageMagick's BMP2:): 16-bit sizes in a 12-byte header, 3-byte colour entries.
TEST_F(BmpLoad, ReadsTheOs2Form) {
    struct Case {
        const char* what;
        int width, height;
        uint32_t entries;
    };
    // The widths cover different amounts of row fill: 7 pixels are stored in 8 bytes, 9 in 12 and
    // 1 in 4.
    const Case cases[] = {{"full table", 7, 5, 256}, {"16 entries", 9, 3, 16}, {"1 x 1", 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, 768);
        Picture p = pattern(c.width, c.height);
        ASSERT_EQ(load_bytes(os2_bmp_file(p, c.entries), 2, 1), 0);
        EXPECT_TRUE(shows(p, 2, 1));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        for (uint32_t i = 0; i < 768; ++i)
            ASSERT_EQ(palette[i], i < 3 * c.entries ? p.palette[i] : PALETTE_SENTINEL) << i;
        expect_clean();
    }
}

TEST_F(BmpLoad, ColourCountComesFromTheHeaderOrTheRoomBeforeThePixels) {
    struct Case {
        const char* what;
        BmpLayout layout;
        // Colours the loader is expected to take, which may differ from the count in the header:
        // two entries fill the 8 bytes between the headers' end at 54 and the pixels at 62, so 6
        // palette bytes change.
        uint32_t entries_read;
    };
    const Case cases[] = {
        // 16 entries stored and counted.
        {"counted", {.entries = 16, .colours_used = 16}, 16},
        // Count 0 means 256, but only 2 entries fit before the pixel data.
        {"uncounted, room for two", {.entries = 2, .colours_used = 0}, 2},
        // A count above 256 is taken as 256.
        {"count above 256", {.colours_used = 1000}, 256},
        // A pixel offset inside the headers cannot be right: the classic layout follows the
        // headers (1078 here), as before the offset was read at all.
        {"offset field 0", {.offset_field = 0}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(palette, PALETTE_SENTINEL, 768);
        std::memset(layer, LAYER_SENTINEL, 64000);
        Picture p = pattern(6, 2);
        ASSERT_EQ(load_bytes(bmp_file(p, c.layout)), 0);
        EXPECT_TRUE(shows(p, 0, 0));
        for (uint32_t i = 0; i < 768; ++i)
            ASSERT_EQ(palette[i], i < 3 * c.entries_read ? p.palette[i] : PALETTE_SENTINEL)
                << "palette byte " << i;
    }
}

// Refused headers: result 3, error 11, nothing written, the file closed.
TEST_F(BmpLoad, RefusesWhatItCannotReadAndWritesNothing) {
    Picture p = pattern(8, 2);
    struct Case {
        const char* what;
        Bytes file;
    };
    // Both helpers start from a good file and damage just what the case names, so a refusal can
    // have no other cause. Width and height are 32-bit fields at 18 and 22 here, but 16-bit fields
    // at 18 and 20 in the OS/2 form.
    auto with = [&](auto change) {
        Bytes b = bmp_file(p);
        change(b);
        return b;
    };
    auto os2_with = [&](auto change) {
        Bytes b = os2_bmp_file(p);
        change(b);
        return b;
    };
    // Sizes are reported as int16_t, hence the limit of 32767. 0xFFFFFFF0 reads as -16, and a
    // height of -2^31 has no positive counterpart in 32 bits, so it cannot be turned round like
    // other top-down heights. The OS/2 headers need 14 + 12 = 26 bytes, two more than the 24 kept.
    const Case cases[] = {
        {"RLE8 compression", bmp_file(p, {.compression = 1})},
        {"RLE4 compression", bmp_file(p, {.compression = 2})},
        {"4 bits per pixel", bmp_file(p, {.bits = 4})},
        {"24 bits per pixel", bmp_file(p, {.bits = 24})},
        {"3 planes", bmp_file(p, {.planes = 3})},
        {"second byte not M", with([](Bytes& b) { b[1] = 'A'; })},
        {"width 0", with([](Bytes& b) { put32(b, 18, 0); })},
        {"height 0", with([](Bytes& b) { put32(b, 22, 0); })},
        {"width above 32767", with([](Bytes& b) { put32(b, 18, 40000); })},
        {"negative width", with([](Bytes& b) { put32(b, 18, 0xFFFFFFF0u); })},
        {"height -2^31", with([](Bytes& b) { put32(b, 22, 0x80000000u); })},
        {"header cut short", Bytes{'B', 'M', 1, 2}},
        {"OS/2, 24 bits per pixel", os2_bmp_file(p, 0, 24)},
        {"OS/2, width 0", os2_with([](Bytes& b) { put16(b, 18, 0); })},
        {"OS/2, height 40000", os2_with([](Bytes& b) { put16(b, 20, 40000); })},
        {"OS/2, header cut short", os2_with([](Bytes& b) { b.resize(24); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No accepted picture has a size of -1, so finding it again after the load shows that
        // neither size was stored.
        width = height = -1;
        EXPECT_EQ(load_bytes(c.file), 3);
        EXPECT_EQ(error_code(), 11);
        EXPECT_TRUE(layer_untouched());
        EXPECT_TRUE(palette_untouched());
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
        expect_clean();
    }
}

TEST_F(BmpLoad, FileEndingEarlyKeepsWhatWasReadAndReportsAReadError) {
    Picture p = pattern(4, 4);
    Bytes whole = bmp_file(p);
    struct Case {
        const char* what;
        size_t keep;     // bytes of the file kept
        int entries;     // whole colour-table entries in them
        int pixels_read; // in file order: bottom row first
    };
    // Width 4 needs no fill, so bytes after 1078 are pixels one for one: the last case keeps 3 * 4
    // + 2 = 14 of them. The cases go from the least read to the most, and since the loop itself
    // refills nothing, this order matters: what one case leaves behind is also what the next one
    // writes.
    const Case cases[] = {
        {"inside the colour table", 54 + 4 * 10 + 3, 10, 0},
        {"after two rows", 1078 + 2 * 4, 256, 8},
        {"in the middle of the top row", 1078 + 3 * 4 + 2, 256, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load_cut(whole, c.keep), 2);
        EXPECT_EQ(error_code(), 5);
        EXPECT_EQ(width, 4); // the sizes were stored before the data
        EXPECT_EQ(height, 4);
        // (3 - y) * 4 + x is the pixel's place in the file, 0 to 3 for the bottom row and 12 to 15
        // for the top one. With 14 pixels read, (1, 0) at place 13 is drawn and (2, 0) at place 14
        // is not.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(layer[y * 320 + x],
                          (3 - y) * 4 + x < c.pixels_read ? p.at(x, y) : LAYER_SENTINEL)
                    << x << ", " << y;
        // Entries read before the end stay; the rest keep their values.
        for (int i = 0; i < 768; ++i)
            ASSERT_EQ(palette[i], i < 3 * c.entries ? p.palette[i] : PALETTE_SENTINEL) << i;
        expect_clean();
    }
}

// The field at 10 is the pixel offset and the one at 14 the info header's size, which decides
// where the colour table starts. Values far past the end count as a failed read, result 2, and not
// as a refused format, result 3.
TEST_F(BmpLoad, HeaderOffsetsPastTheEndOfTheFileAreAReadError) {
    Picture p = pattern(4, 4);
    Bytes far_pixels = bmp_file(p);
    put32(far_pixels, 10, 0x7FFFFFF0u);
    Bytes far_table = bmp_file(p);
    put32(far_table, 14, 0xFFFFFF00u);
    for (const Bytes& file : {far_pixels, far_table}) {
        EXPECT_EQ(load_bytes(file), 2);
        EXPECT_EQ(error_code(), 5);
        expect_clean();
    }
}

} // namespace korvex::test
