// korvex font: font files from PSF console fonts (version 1 and 2, a Unicode table, gzipped,
// taller than 8 rows, Debian's own) and from glyph grid pictures, with widths measured or
// fixed; --preview draws a font with text_print. Every font is read back with font_load.

#include <filesystem>

#include "tools/tool_test.h"

namespace korvex::test {

namespace {

using Glyph = std::array<uint8_t, 16>;

// A glyph for character c: a bar from column (c % 4) to column (c % 4) + 2, on every row but
// the last, so each has its own place and width.
Glyph bar(int c, int rows = 8) {
    Glyph g{};
    for (int r = 0; r + 1 < rows; ++r) g[size_t(r)] = uint8_t(0xE0 >> (c % 4));
    return g;
}

Bytes psf1(int rows, const std::function<Glyph(int)>& glyph) {
    Bytes b = {0x36, 0x04, 0x00, uint8_t(rows)};
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < rows; ++r) b.push_back(glyph(c)[size_t(r)]);
    return b;
}

// Version 2 with a Unicode table: glyph g shows the characters table[g] (UTF-8).
Bytes psf2(int rows, int count, const std::function<Glyph(int)>& glyph,
           const std::vector<std::string>& table) {
    Bytes b(32, 0);
    put32(b, 0, 0x864AB572), put32(b, 8, 32), put32(b, 12, 1), put32(b, 16, uint32_t(count));
    put32(b, 20, uint32_t(rows)), put32(b, 24, uint32_t(rows)), put32(b, 28, 8);
    for (int g = 0; g < count; ++g)
        for (int r = 0; r < rows; ++r) b.push_back(glyph(g)[size_t(r)]);
    for (int g = 0; g < count; ++g) {
        std::string t = size_t(g) < table.size() ? table[size_t(g)] : "";
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0xFF);
    }
    return b;
}

} // namespace

class FontTool : public ToolTest {
  protected:
    // Makes the font and reads it back, as font_load does.
    Bytes font(const std::string& in, const std::string& options = "") {
        EXPECT_EQ(run("font " + in + " " + arg("out.fnt") + " " + options), 0) << err_;
        Bytes f = file_bytes(scratch.path("out.fnt"));
        EXPECT_EQ(f.size(), size_t(FONT_RECORD_SIZE));
        EXPECT_EQ(font_load(scratch.path("out.fnt").c_str()), 0);
        f.resize(FONT_RECORD_SIZE);
        return f;
    }
    static uint8_t row(const Bytes& f, int c, int r) { return f[size_t(c) * 8 + size_t(r)]; }
    static int width(const Bytes& f, int c) { return f[2048 + size_t(c)]; }
};

TEST_F(FontTool, PsfGlyphsAreMovedLeftAndMeasured) {
    scratch.write("v1.psf", psf1(8, [](int c) { return bar(c); }));
    Bytes f = font(arg("v1.psf"));
    EXPECT_EQ(f[2304], 8);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(row(f, c, 0), 0xE0); // at the left edge
        EXPECT_EQ(row(f, c, 7), 0);
        EXPECT_EQ(width(f, c), 4); // 3 columns of ink and one of space
    }
    // --fixed: where they were, 8 wide; --height: the height byte, rows below it empty.
    f = font(arg("v1.psf"), "--fixed --height 5");
    EXPECT_EQ(f[2304], 5);
    EXPECT_EQ(row(f, 3, 0), 0xE0 >> 3);
    EXPECT_EQ(row(f, 3, 4), 0xE0 >> 3);
    EXPECT_EQ(row(f, 3, 5), 0);
    EXPECT_EQ(width(f, 3), 8);
    // An empty glyph is half a cell wide.
    scratch.write("blank.psf", psf1(8, [](int c) { return c == 32 ? Glyph{} : bar(c); }));
    EXPECT_EQ(width(font(arg("blank.psf")), 32), 4);
}

TEST_F(FontTool, TheUnicodeTableFindsEachCharactersGlyph) {
    // Glyph g is g + 1 rows of ink; the table puts 'A' on glyph 5, e acute (code 82h in the
    // library's characters) on glyph 7, and a sequence (not a single character) on glyph 9.
    auto glyph = [](int g) {
        Glyph out{};
        for (int r = 0; r <= g % 8; ++r) out[size_t(r)] = 0x80;
        return out;
    };
    std::vector<std::string> table(12);
    table[5] = "A", table[7] = "\xC3\xA9",
    table[9] = "\xFE"
               "B\xCC\x81";
    scratch.write("v2.psf", psf2(8, 12, glyph, table));
    Bytes f = font(arg("v2.psf"));
    auto ink_rows = [&](int c) {
        int n = 0;
        for (int r = 0; r < 8; ++r) n += row(f, c, r) != 0;
        return n;
    };
    EXPECT_EQ(ink_rows('A'), 6);
    EXPECT_EQ(ink_rows(0x82), 8);
    EXPECT_EQ(ink_rows('B'), 0); // only in a sequence
    EXPECT_NE(err_.find("252 of the 256 characters have no glyph"), std::string::npos) << err_;
}

TEST_F(FontTool, TallAndGzippedFontsAndDebiansOwn) {
    // 16 rows, row r of glyph c lit when r is even: every other row is picked, so all are lit.
    auto stripes = [](int) {
        Glyph g{};
        for (int r = 0; r < 16; r += 2) g[size_t(r)] = 0xFF;
        return g;
    };
    scratch.write("tall.psf", psf1(16, stripes));
    ASSERT_EQ(std::system(("gzip -c " + arg("tall.psf") + " > " + arg("tall.psf.gz")).c_str()), 0);
    Bytes f = font(arg("tall.psf.gz"));
    EXPECT_EQ(f[2304], 8);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(row(f, 'x', r), 0xFF) << r;
    EXPECT_NE(err_.find("the glyphs are 16 rows high; 8 of their rows are kept"),
              std::string::npos);

    const char* debian = "/usr/share/consolefonts/Lat15-VGA8.psf.gz";
    if (!std::filesystem::exists(debian))
        GTEST_SKIP() << debian << " missing (console-setup-linux)";
    f = font(debian, "--fixed");
    const uint8_t A[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(row(f, 'A', r), A[r]) << r;
    int differs = 0; // e acute is found through the table, and is not a plain e
    for (int r = 0; r < 8; ++r) differs += row(f, 0x82, r) != row(f, 'e', r);
    EXPECT_GT(differs, 0);
}

TEST_F(FontTool, AGlyphGridPictureAndThePreview) {
    // 16 x 16 cells of 6 x 7 pixels, white (1) on black (0); character c a c % 5 + 1 wide bar.
    std::memset(layer, 0, 64000);
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x <= c % 5; ++x) layer[((c / 16) * 7 + y) * 320 + (c % 16) * 6 + x] = 1;
    Bytes pal(768, 0);
    std::memset(pal.data() + 3, 63, 3);
    ASSERT_EQ(image_save(PICTURE_LAYER, 0, 0, 95, 111, scratch.path("grid.pcx").c_str(), pal.data(),
                         IMAGE_PCX),
              0);
    Bytes f = font(arg("grid.pcx"));
    EXPECT_EQ(f[2304], 7);
    for (int c : {1, 7, int('A'), 255}) {
        EXPECT_EQ(width(f, c), c % 5 + 2) << c;
        EXPECT_EQ(row(f, c, 6), uint8_t(0xFF00 >> (c % 5 + 1))) << c;
    }

    // The preview: cell (c % 16, c / 16) at (4 + 12 col, 4 + 11 row), the glyph in colour 1.
    ASSERT_EQ(run("font --preview " + arg("out.fnt") + " " + arg("preview.bmp")), 0) << err_;
    std::memset(layer, LAYER_SENTINEL, 64000);
    ASSERT_EQ(load(scratch.path("preview.bmp")), 0);
    int c = 'A', x0 = 4 + (c % 16) * 12, y0 = 4 + (c / 16) * 11;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(layer[(y0 + y) * 320 + x0 + x], x <= c % 5 ? 1 : 0) << x << ", " << y;
    EXPECT_EQ(palette[3], 63);
}

TEST_F(FontTool, RefusalsSayWhy) {
    scratch.write("wide.psf", [] {
        Bytes b(32, 0);
        put32(b, 0, 0x864AB572), put32(b, 8, 32), put32(b, 16, 256), put32(b, 20, 32);
        put32(b, 24, 16), put32(b, 28, 12);
        return b;
    }());
    scratch.write("cut.psf", Bytes{0x36, 0x04, 0x00, 0x08, 1, 2, 3});
    // Version 2 headers: sizes told as they stand, and a header size below its own 32 bytes
    // (the glyphs would be read from the header).
    auto v2 = [](uint32_t header, uint32_t height, uint32_t width) {
        Bytes b(32 + 256 * 8, 0);
        put32(b, 0, 0x864AB572), put32(b, 8, header), put32(b, 16, 256), put32(b, 20, 8);
        put32(b, 24, height), put32(b, 28, width);
        return b;
    };
    scratch.write("huge-width.psf", v2(32, 8, 0xFFFFFFFF));
    scratch.write("huge-height.psf", v2(32, 0xFFFFFFFF, 8));
    scratch.write("short-header.psf", v2(4, 8, 8));
    scratch.write("odd.bmp", bmp_file(pattern(30, 32)));
    scratch.write("short.fnt", Bytes(100, 0));
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"font " + arg("wide.psf") + " " + arg("o.fnt"), 1,
         "12 pixels wide; a font file's are at most 8"},
        {"font " + arg("cut.psf") + " " + arg("o.fnt"), 1,
         "ends before its glyphs (7 of 2052 bytes)"},
        {"font " + arg("huge-width.psf") + " " + arg("o.fnt"), 1,
         "its glyphs are 4294967295 pixels wide"},
        {"font " + arg("huge-height.psf") + " " + arg("o.fnt"), 1,
         "its header is not valid (8 x 4294967295 glyphs of 8 bytes, 256 of them)"},
        {"font " + arg("short-header.psf") + " " + arg("o.fnt"), 1,
         "its header is 4 bytes long, shorter than the 32 of a version 2 header"},
        {"font " + arg("odd.bmp") + " " + arg("o.fnt"), 1,
         "must divide by 16 each way, not 30 x 32"},
        {"font " + arg("missing.psf") + " " + arg("o.fnt"), 1, "cannot be opened"},
        {"font --preview " + arg("short.fnt") + " " + arg("o.bmp"), 1,
         "a font file is 2,305 bytes, this one 100"},
        {"font --preview " + arg("short.fnt") + " " + arg("o.png"), 2, "unknown extension"},
        {"font " + arg("cut.psf") + " " + arg("o.fnt") + " --height 9", 2, "--height"},
        {"font --preview --fixed " + arg("short.fnt") + " " + arg("o.bmp"), 2, "not --preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("o.fnt")));
}

} // namespace korvex::test
