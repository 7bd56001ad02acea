#include "image/image_test_support.h"

namespace korvex::test {

using PcxLoad = ImageTest;

// A header, coded lines as they stand in the file, the marker and the palette.
Bytes pcx_coded(int w, int h, uint16_t bytes_per_line, const Bytes& coded, const Bytes& pal) {
    Bytes b = pcx_header(w, h, bytes_per_line);
    for (uint8_t v : coded) b.push_back(v);
    pcx_palette(b, pal);
    return b;
}

TEST_F(PcxLoad, ReadsPixelsSizeAndPaletteDividedByFour) {
    Picture p = pattern(320, 200);
    ASSERT_EQ(load_bytes(pcx_file(p, 320)), 0);
    EXPECT_TRUE(shows(p, 0, 0));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    EXPECT_EQ(error_code(), 29);
    expect_clean();
}

TEST_F(PcxLoad, SizeComesFromTheWindowCorners) {
    Picture p = pattern(3, 2);
    Bytes file = pcx_file(p, 4);
    put16(file, 4, 100), put16(file, 6, 50);  // xmin, ymin
    put16(file, 8, 102), put16(file, 10, 51); // xmax, ymax
    ASSERT_EQ(load_bytes(file, 9, 9), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(shows(p, 9, 9));
}

TEST_F(PcxLoad, OddWidthLinesCarryOneValueThatIsNotStored) {
    Picture p = pattern(7, 3);
    ASSERT_EQ(load_bytes(pcx_file(p, 8)), 0); // the eighth value of each line is 0xEE
    EXPECT_TRUE(shows(p, 0, 0));
}

TEST_F(PcxLoad, CodingCases) {
    struct Case {
        const char* what;
        int w, h;
        Bytes coded;
        Bytes rows; // the expected w * h pixels
    };
    const Case cases[] = {
        {"a run of one and a literal", 2, 1, {0xC1, 0x05, 0x3F}, {5, 63}},
        {"a run of 10 three values before a line end",
         4,
         3,
         {0x01, 0xCA, 0x09, 0x02},
         // line 0: 1 then 3 of the run; line 1: 4 of it; line 2: 3 of it and the literal
         {1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 2}},
        {"a count of 0 yields nothing", 2, 1, {0xC0, 0x33, 0x04, 0x05}, {4, 5}},
        {"a run past the last line is cut there", 2, 2, {0xC1, 0x01, 0xFF, 0x07}, {1, 7, 7, 7}},
        {"a run of 63",
         64,
         1,
         {0xFF, 0x2A, 0x01},
         [] {
             Bytes b(63, 0x2A);
             b.push_back(1);
             return b;
         }()},
        {"values of 192 and up need a run", 2, 1, {0xC1, 0xC0, 0xC1, 0xFF}, {0xC0, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        Picture want = pattern(c.w, c.h);
        want.pixels = c.rows;
        int line = c.w + (c.w & 1);
        ASSERT_EQ(
            load_bytes(pcx_coded(c.w, c.h, static_cast<uint16_t>(line), c.coded, want.palette)), 0);
        EXPECT_TRUE(shows(want, 0, 0));
        // The palette follows the marker byte right after the last line.
        EXPECT_EQ(Bytes(palette, palette + 768), want.palette);
    }
}

// Writers that store odd-width lines unpadded say so in the bytes-per-line field; a field
// smaller than the width cannot be right and falls back to the width rounded up to even.
TEST_F(PcxLoad, LineLengthComesFromBytesPerLineWhenItCoversTheWidth) {
    struct Case {
        const char* what;
        uint16_t field;
        int stored; // values per line in the file
    };
    const Case cases[] = {
        {"unpadded odd width", 7, 7},  {"padded as always", 8, 8},
        {"wider than needed", 12, 12}, {"field 0", 0, 8},
        {"field below width", 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        Picture p = pattern(7, 4);
        Bytes file = pcx_file(p, c.stored);
        put16(file, 66, c.field);
        ASSERT_EQ(load_bytes(file), 0);
        EXPECT_TRUE(shows(p, 0, 0));
        EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
    }
}

TEST_F(PcxLoad, RefusesWhatItCannotReadAndWritesNothing) {
    struct Case {
        const char* what;
        Bytes header;
    };
    Bytes upside_down = pcx_header(4, 4, 4);
    Bytes cut = pcx_header(4, 4, 4);
    cut.resize(60);
    put16(upside_down, 4, 10); // xmin above xmax
    // xmin far above xmax: in 16 bits the width would wrap to 4.
    Bytes wrapped = pcx_header(4, 4, 4);
    put16(wrapped, 4, 65533), put16(wrapped, 8, 0);
    Bytes too_wide = pcx_header(4, 4, 4);
    put16(too_wide, 8, 40000);
    const Case cases[] = {
        {"24-bit: three planes", pcx_header(4, 4, 4, 3)},
        {"four planes", pcx_header(4, 4, 4, 4)},
        {"no planes", pcx_header(4, 4, 4, 0)},
        {"version 3", pcx_header(4, 4, 4, 1, 3)},
        {"not run-length coded", pcx_header(4, 4, 4, 1, 5, 0)},
        {"1 bit per pixel", pcx_header(4, 4, 4, 1, 5, 1, 1)},
        {"xmin above xmax", upside_down},
        {"xmin above xmax, width wrapping", wrapped},
        {"width above 32767", too_wide},
        {"header cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.header;
        file.resize(file.size() + 400, 0xC1); // enough coded data to decode anything
        width = height = -1;
        EXPECT_EQ(load_bytes(file), 3);
        EXPECT_EQ(error_code(), 11);
        EXPECT_TRUE(layer_untouched());
        EXPECT_TRUE(palette_untouched());
        EXPECT_EQ(width, -1);
        expect_clean();
    }
}

TEST_F(PcxLoad, FileEndingEarlyKeepsWhatWasReadAndReportsAReadError) {
    Picture p = pattern(4, 2);
    Bytes whole = pcx_file(p, 4); // 128 header, 8 pairs, marker, palette
    struct Case {
        const char* what;
        size_t keep;
        int pixels; // decoded before the end
        int palette_bytes;
    };
    const Case cases[] = {
        {"in the lines", 128 + 2 * 5, 5, 0},
        {"between a count and its value", 128 + 2 * 5 + 1, 5, 0},
        {"before the marker", 128 + 16, 8, 0},
        {"in the palette", 128 + 16 + 1 + 100, 8, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load_cut(whole, c.keep), 2);
        EXPECT_EQ(error_code(), 5);
        EXPECT_EQ(width, 4);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(layer[(i / 4) * 320 + i % 4], i < c.pixels ? p.pixels[i] : LAYER_SENTINEL);
        for (int i = 0; i < 768; ++i)
            ASSERT_EQ(palette[i], i < c.palette_bytes ? p.palette[i] : PALETTE_SENTINEL) << i;
        expect_clean();
    }
}

} // namespace korvex::test

namespace korvex::test {

namespace {

// The decoding rule written plainly, one value at a time, for comparison with the loader.
void reference_decode(const Bytes& coded, int w, int h, int line, int x, int y, uint8_t* layer) {
    size_t at = 0;
    int produced_line = 0, column = 0;
    auto put = [&](uint8_t v) {
        int lx = x + column, ly = y + produced_line;
        if (column < w && lx >= 0 && lx < 320 && ly >= 0 && ly < 200) layer[ly * 320 + lx] = v;
        if (++column == line) column = 0, ++produced_line;
    };
    while (produced_line < h && at < coded.size()) {
        uint8_t b = coded[at++];
        if (b < 192) {
            put(b);
            continue;
        }
        if (at == coded.size()) break;
        uint8_t v = coded[at++];
        for (int k = 0; k < b - 192 && produced_line < h; ++k) put(v);
    }
}

} // namespace

// Random coded streams of every kind of byte (counts of 0, runs across lines and past the
// last one, a count byte split from its value by the loader's buffering) decode as the plain
// rule says, wherever the picture is placed.
TEST_F(PcxLoad, RandomStreamsDecodeAsThePlainRule) {
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    struct Shape {
        int w, h;
        uint16_t bytes_per_line;
        int16_t x, y;
    };
    const Shape shapes[] = {{320, 200, 320, 0, 0},
                            {301, 230, 302, 10, -7},
                            {77, 40, 77, -30, 170},
                            {640, 100, 640, -100, 50},
                            {5, 2000, 5, 316, -1000}};
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h << " trial " << trial);
            int line = shape.bytes_per_line;
            Bytes coded;
            // About as many values as the picture needs, so that some streams end early.
            long values = 0, wanted = static_cast<long>(line) * shape.h;
            while (values < wanted + 50) {
                uint32_t r = next();
                if (r % 3 == 0) {
                    coded.push_back(static_cast<uint8_t>(192 + r % 64));
                    coded.push_back(static_cast<uint8_t>(r >> 8));
                    values += r % 64;
                } else {
                    coded.push_back(static_cast<uint8_t>((r >> 8) % 192));
                    ++values;
                }
            }
            bool cut = trial == 3; // the file ends in the middle of the lines
            if (cut) coded.resize(coded.size() / 2);
            Bytes file = pcx_header(shape.w, shape.h, shape.bytes_per_line);
            for (uint8_t b : coded) file.push_back(b);
            if (!cut) pcx_palette(file, pattern(1, 1).palette);

            std::vector<uint8_t> want(64000, LAYER_SENTINEL);
            reference_decode(coded, shape.w, shape.h, line, shape.x, shape.y, want.data());
            std::memset(layer, LAYER_SENTINEL, 64000);
            int16_t result = load_bytes(file, shape.x, shape.y);
            EXPECT_EQ(result, cut ? 2 : 0);
            for (int i = 0; i < 64000; ++i) ASSERT_EQ(layer[i], want[i]) << "layer byte " << i;
        }
    }
}

TEST_F(PcxLoad, CountByteAtTheEndOfABufferLoad) {
    // The loader reads the file 32,768 bytes at a time from its start: put a count byte last in
    // the first load and its value first in the second.
    Bytes file = pcx_header(320, 200, 320);
    while (file.size() < 32767) file.push_back(static_cast<uint8_t>(file.size() % 64));
    file.push_back(0xC5);
    file.push_back(0x99);
    size_t literals = 32767 - 128;
    while (file.size() < 128 + 64000 - 5 + 2) file.push_back(0x11);
    Picture p = pattern(1, 1);
    pcx_palette(file, p.palette);
    ASSERT_EQ(load_bytes(file), 0);
    for (int i = 0; i < 64000; ++i) {
        size_t at = static_cast<size_t>(i);
        uint8_t want = at < literals ? file[128 + at] : at < literals + 5 ? 0x99 : 0x11;
        ASSERT_EQ(layer[i], want) << i;
    }
    EXPECT_EQ(Bytes(palette, palette + 768), p.palette);
}

} // namespace korvex::test
