/*
 * Checks the files image_save writes byte by byte in its three formats, then that image_load reads
 * them back unchanged. The fixture fills the layer and the palette from one known picture, and
 * most tests save a rectangle of it through a helper that checks the result and returns the file's
 * bytes for comparison. Tests that change the layer or palette rely on the fixture being set up
 * anew for each test, or put the contents back themselves. The later tests cover clipping, refused
 * rectangles, device faults and a missing palette.
 */
#include "image/image_test_support.h"

namespace korvex::test {

class ImageSave : public ImageTest {
  protected:
    // The base SetUp has to come first: it allocates the layer and fills both buffers with
    // sentinels, which the picture then replaces.
    void SetUp() override {
        ImageTest::SetUp();
        picture = pattern(320, 200, 3);
        std::memcpy(layer, picture.pixels.data(), 64000);
        std::memcpy(palette, picture.palette.data(), 768);
    }
    // Saves the rectangle with both corners included, so 0 to 319 is 320 pixels wide. Each call
    // uses the same file name and replaces the last file. The file is read back even when a
    // failure is expected; such callers ignore the returned bytes.
    Bytes save(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t format, int16_t expect = 0) {
        std::string path = scratch.path("saved");
        EXPECT_EQ(image_save(PICTURE_LAYER, x1, y1, x2, y2, path.c_str(), palette, format), expect);
        expect_clean();
        return file_bytes(path);
    }
    Picture picture; // what the layer holds
};

TEST_F(ImageSave, WholeLayerAsMemoryImageIsTheFullScreenForm) {
    Bytes f = save(0, 0, 319, 199, IMAGE_MEMORY);
    // 64775 is a 7-byte header, 64000 pixels and a 768-byte palette. The header is the BSAVE one:
    // a 0xFD byte, then segment, offset and length as words, with 0xA000 the VGA graphics segment.
    ASSERT_EQ(f.size(), 64775u);
    EXPECT_EQ(f[0], 0xFD);
    EXPECT_EQ(get16(f, 1), 0xA000);
    EXPECT_EQ(get16(f, 3), 0);
    EXPECT_EQ(get16(f, 5), 64000);
    EXPECT_EQ(Bytes(f.begin() + 7, f.begin() + 64007), picture.pixels);
    EXPECT_EQ(Bytes(f.begin() + 64007, f.end()), picture.palette);
}

TEST_F(ImageSave, RectangleAsMemoryImageIsASpriteBlock) {
    Bytes f = save(5, 7, 14, 16, IMAGE_MEMORY);
    // The rectangle is 10 x 10, so the block is 104 bytes: two size words and 100 pixels. The
    // first word is the width times 8, hence 80 for 10 pixels, and the second the plain height.
    // The letters and 0xFE stand where the full-screen form has its segment and offset.
    ASSERT_EQ(f.size(), 7u + 104 + 768);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 5), (Bytes{0xFD, 'K', 'V', 'X', 0xFE}));
    EXPECT_EQ(get16(f, 5), 104);
    EXPECT_EQ(get16(f, 7), 80);
    EXPECT_EQ(get16(f, 9), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(f[11 + y * 10 + x], picture.at(5 + x, 7 + y));
    EXPECT_EQ(Bytes(f.end() - 768, f.end()), picture.palette);
}

TEST_F(ImageSave, BmpHeaderAndFilledRows) {
    Bytes f = save(10, 20, 14, 22, IMAGE_BMP); // 5 x 3
    // The pixels start at 14 + 40 + 256 * 4 = 1078, after the two headers and the colour table.
    // BMP rows are filled up to a multiple of 4, so 5 pixels take 8 bytes.
    ASSERT_EQ(f.size(), 1078u + 8 * 3);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    struct Field {
        size_t at;
        uint32_t value;
    };
    // Pairs of byte offset and 32-bit value. The planes and bits per pixel at 26 and 28 are 16-bit
    // fields and are checked separately below.
    const Field fields[] = {{2, 1078 + 24}, {6, 0},   {10, 1078}, {14, 40},   {18, 5}, {22, 3},
                            {30, 0},        {34, 24}, {38, 3790}, {42, 3780}, {46, 0}, {50, 0}};
    for (const Field& field : fields) EXPECT_EQ(get32(f, field.at), field.value) << field.at;
    EXPECT_EQ(get16(f, 26), 1);
    EXPECT_EQ(get16(f, 28), 8);
    // BMP rows run from the bottom up: file row 0 is layer row 22 and file row 2 is layer row 20.
    // The 3 filling bytes of each row must be 0.
    for (int k = 0; k < 3; ++k) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(f[1078 + 8 * k + x], picture.at(10 + x, 22 - k));
        for (int x = 5; x < 8; ++x) EXPECT_EQ(f[1078 + 8 * k + x], 0);
    }
}

TEST_F(ImageSave, BmpColourTableIsBlueGreenRedTimesFour) {
    palette[0] = 63, palette[1] = 32, palette[2] = 0;
    Bytes f = save(0, 0, 3, 0, IMAGE_BMP);
    // Red 63, green 32 and blue 0 become 0, 128, 252 and a zero byte. The table begins at 54,
    // right after the headers.
    EXPECT_EQ(Bytes(f.begin() + 54, f.begin() + 58), (Bytes{0, 128, 252, 0}));
    for (int i = 1; i < 256; ++i) {
        ASSERT_EQ(f[54 + 4 * i], palette[3 * i + 2] * 4);
        ASSERT_EQ(f[54 + 4 * i + 1], palette[3 * i + 1] * 4);
        ASSERT_EQ(f[54 + 4 * i + 2], palette[3 * i] * 4);
        ASSERT_EQ(f[54 + 4 * i + 3], 0);
    }
}

TEST_F(ImageSave, PcxHeader) {
    Bytes f = save(3, 4, 9, 6, IMAGE_PCX); // 7 x 3
    // The whole header is compared, so a byte not set below must be 0 in the file. The window
    // keeps the rectangle's corners on the layer, 3, 4 to 9, 6, and does not start at 0. The line
    // length at 66 is rounded up to even, so 7 pixels give 8.
    Bytes want(128, 0);
    want[0] = 10, want[1] = 5, want[2] = 1, want[3] = 8;
    put16(want, 4, 3), put16(want, 6, 4), put16(want, 8, 9), put16(want, 10, 6);
    want[65] = 1;
    put16(want, 66, 8);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 128), want);
    // The marker and the palette times 4 end the file.
    ASSERT_GE(f.size(), 128u + 769);
    EXPECT_EQ(f[f.size() - 769], 12);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(f[f.size() - 768 + i], palette[i] * 4);
}

TEST_F(ImageSave, PcxLineCoding) {
    struct Case {
        const char* what;
        Bytes line; // the pixels of a one-row picture
        Bytes coded;
    };
    // A run is a byte of 192 plus its count, up to 63, followed by the value: 70 equal pixels
    // become 255, 3 and 199, 3. A single value up to 63 is written bare, while 64 and above get a
    // run of one, as 193, 64 shows.
    const Case cases[] = {
        {"70 equal values: runs of 63 and 7", Bytes(70, 3), {255, 3, 199, 3}},
        {"a single 100 needs a run of one", {100, 100, 7, 7}, {194, 100, 194, 7}},
        {"single values", {100, 63, 0, 64}, {193, 100, 63, 0, 193, 64}},
        {"192 and up", {192, 255}, {193, 192, 193, 255}},
        {"odd width: a 0 ends each line and joins a run of 0", {5, 0, 0}, {5, 195, 0}},
        {"odd width after a different value", {9, 9, 4}, {194, 9, 4, 0}},
        {"runs never pass the line end", Bytes(64, 1), {255, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(layer, c.line.data(), c.line.size());
        // The corner is inclusive, so the rectangle covers just the pixels copied in; the rest of
        // the row still holds the fixture's picture.
        auto last = static_cast<int16_t>(c.line.size() - 1);
        Bytes f = save(0, 0, last, 0, IMAGE_PCX);
        // Cutting off the 128-byte header and the 769 bytes of marker and palette leaves the coded
        // line alone.
        EXPECT_EQ(Bytes(f.begin() + 128, f.end() - 769), c.coded);
    }
}

TEST_F(ImageSave, PcxRunsStopAtEveryLineEnd) {
    // All 12 pixels of the 4 x 3 rectangle are equal and would fit in one run of 204, 9. Three
    // runs of 4 show that the coding starts afresh on each row.
    std::memset(layer, 9, 64000);
    Bytes f = save(0, 0, 3, 2, IMAGE_PCX);
    EXPECT_EQ(Bytes(f.begin() + 128, f.end() - 769), (Bytes{196, 9, 196, 9, 196, 9}));
}

// Every file image_save writes reads back through image_load with the same pixels, size and
// palette, wherever it is placed.
TEST_F(ImageSave, EveryFileReadsBack) {
    struct Rect {
        int16_t x1, y1, x2, y2;
    };
    // The list includes the whole layer, a single pixel, an odd width, one row, one column and a
    // corner, so both memory-image forms and the row filling of the other formats are exercised.
    const Rect rects[] = {{0, 0, 319, 199}, {0, 0, 0, 0},   {3, 5, 9, 7},        {1, 1, 318, 198},
                          {0, 0, 319, 0},   {0, 0, 0, 199}, {300, 190, 319, 199}};
    for (int16_t format : {0, 1, 2, 7}) { // any value but 0 and 1 is PCX
        for (const Rect& r : rects) {
            SCOPED_TRACE(testing::Message() << "format " << format << " (" << r.x1 << ", " << r.y1
                                            << ")-(" << r.x2 << ", " << r.y2 << ")");
            // The load at the end of the previous round wrote over the layer, so the picture is
            // put back before it is saved again.
            std::memcpy(layer, picture.pixels.data(), 64000);
            save(r.x1, r.y1, r.x2, r.y2, format);
            Picture cut;
            cut.width = r.x2 - r.x1 + 1, cut.height = r.y2 - r.y1 + 1;
            for (int y = r.y1; y <= r.y2; ++y)
                for (int x = r.x1; x <= r.x2; ++x) cut.pixels.push_back(picture.at(x, y));
            // The sentinel lets shows() check that nothing outside the cut is written, and the
            // zeroed palette can match again only if the load fills it.
            std::memset(layer, LAYER_SENTINEL, 64000);
            std::memset(palette, 0, 768);
            ASSERT_EQ(load(scratch.path("saved")), 0);
            EXPECT_EQ(width, cut.width);
            EXPECT_EQ(height, cut.height);
            EXPECT_TRUE(shows(cut, 0, 0));
            EXPECT_EQ(Bytes(palette, palette + 768), picture.palette);
            // The next round saves from this buffer, so it must hold the right colours even if
            // this load got them wrong.
            std::memcpy(palette, picture.palette.data(), 768);
        }
    }
}

TEST_F(ImageSave, LayerAndPaletteAreOnlyRead) {
    for (int16_t format : {IMAGE_MEMORY, IMAGE_BMP, IMAGE_PCX}) {
        save(2, 2, 100, 100, format);
        EXPECT_EQ(Bytes(layer, layer + 64000), picture.pixels);
        EXPECT_EQ(Bytes(palette, palette + 768), picture.palette);
    }
}

// A rectangle reaching off the layer is saved as the part on it; one with nothing on it
// (corners the wrong way round, or wholly off) is refused before any file is made.
TEST_F(ImageSave, RectanglesAreClippedToTheLayer) {
    Bytes f = save(300, 190, 400, 260, IMAGE_BMP);
    // Columns 300 to 319 and rows 190 to 199 are left, so the BMP header must give the clipped
    // size of 20 x 10 and not the 101 x 71 asked for.
    EXPECT_EQ(get32(f, 18), 20u);
    EXPECT_EQ(get32(f, 22), 10u);
    f = save(-5, -5, 319, 199, IMAGE_MEMORY);
    EXPECT_EQ(get16(f, 1), 0xA000); // what is left is the whole layer
    f = save(-10, 5, 4, 5, IMAGE_PCX);
    // Columns -10 to 4 become 0 to 4, and the PCX window holds the clipped corners.
    EXPECT_EQ(get16(f, 4), 0);
    EXPECT_EQ(get16(f, 8), 4);
}

TEST_F(ImageSave, NothingOnTheLayerIsRefusedAndNoFileIsMade) {
    struct Rect {
        int16_t x1, y1, x2, y2;
    };
    // The last rectangle does reach rows 0 to 5 but ends at column -1, so missing the layer in one
    // direction is enough to be refused.
    const Rect rects[] = {{10, 10, 9, 20}, {10, 10, 20, 9}, {320, 0, 400, 10}, {-50, -50, -1, 5}};
    std::string path = scratch.path("refused");
    for (const Rect& r : rects) {
        // Called directly, since save() would go on to read a file that must not exist.
        EXPECT_EQ(
            image_save(PICTURE_LAYER, r.x1, r.y1, r.x2, r.y2, path.c_str(), palette, IMAGE_BMP), 1);
        EXPECT_EQ(error_code(), 9);
        EXPECT_FALSE(std::filesystem::exists(path));
        expect_clean();
    }
}

TEST_F(ImageSave, CreateAndWriteFailures) {
    std::string path = scratch.path("no such folder/x.bmp");
    EXPECT_EQ(image_save(PICTURE_LAYER, 0, 0, 9, 9, path.c_str(), palette, IMAGE_BMP), 1);
    EXPECT_EQ(error_code(), 9);
    expect_clean();

    struct Case {
        int16_t x2, y2;
        uint32_t countdown;
    };
    // A small file goes out in one write, its last palette byte included; a whole layer in
    // more than one.
    const Case cases[] = {{9, 9, 1}, {319, 199, 1}, {319, 199, 2}};
    for (int16_t format : {IMAGE_MEMORY, IMAGE_BMP, IMAGE_PCX}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", to (" << c.x2 << ", "
                                            << c.y2 << "), write " << c.countdown);
            // Operation 3 is the write, and the countdown picks which write fails: 2 lets the
            // first one through and fails the next. Setting it to 0 afterwards clears the fault
            // before the next case.
            headless_dos_fault(3, c.countdown);
            save(0, 0, c.x2, c.y2, format, 2);
            EXPECT_EQ(error_code(), 10);
            EXPECT_TRUE(std::filesystem::exists(scratch.path("saved"))); // it stays on disk
            headless_dos_fault(3, 0);
        }
    }
    // Operation 1 is the create. It gives the same result and error code as the missing folder
    // above, although this path can be written.
    headless_dos_fault(1, 1);
    save(0, 0, 9, 9, IMAGE_PCX, 1);
    EXPECT_EQ(error_code(), 9);
}

} // namespace korvex::test

namespace korvex::test {

// Without a palette every format is written with an all-black one, and reads back so.
TEST_F(ImageSave, WithoutAPaletteTheFileGetsABlackOne) {
    for (int16_t format : {IMAGE_MEMORY, IMAGE_BMP, IMAGE_PCX}) {
        std::string path = scratch.path("nopalette");
        ASSERT_EQ(image_save(PICTURE_LAYER, 0, 0, 9, 9, path.c_str(), nullptr, format), 0)
            << format;
        expect_clean();
        // Filled with a value that is not black, so the zeros found below must have come from the
        // file.
        std::memset(palette, 0x77, 768);
        ASSERT_EQ(load(path), 0) << format;
        EXPECT_EQ(Bytes(palette, palette + 768), Bytes(768, 0)) << format;
    }
}

} // namespace korvex::test
