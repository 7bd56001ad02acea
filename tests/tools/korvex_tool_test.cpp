// The korvex command-line tool, run as a user runs it.
#include "image/image_test_support.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

class KorvexTool : public ImageTest {
  protected:
    void SetUp() override {
        ImageTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
    }
    // With `piped_from`, the tool's input is that command's output through a pipe.
    ToolResult tool(const std::string& arguments, const std::string& piped_from = "") {
        // The command and its bar go in front of the tool's own command line; an empty piped_from
        // adds nothing.
        return run_tool(arguments, scratch, piped_from.empty() ? "" : piped_from + " |");
    }
    std::string arg(const std::string& name) { return "'" + scratch.path(name) + "'"; }

    // A picture saved by the library itself, as the start of a conversion.
    Picture saved(const std::string& name, int w, int h, int16_t format) {
        // The picture is returned as the expected result for holds. It is drawn on the layer
        // first, at 320 bytes a row, so w may be at most 320 and h at most 200.
        Picture p = pattern(w, h, 5);
        std::memset(layer, 0, 64000);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) layer[y * 320 + x] = p.at(x, y);
        // The corners are inclusive: a 13 x 7 picture is saved from 0, 0 to 12, 6.
        EXPECT_EQ(image_save(PICTURE_LAYER, 0, 0, static_cast<int16_t>(w - 1),
                             static_cast<int16_t>(h - 1), scratch.path(name).c_str(),
                             p.palette.data(), format),
                  0);
        return p;
    }
    ::testing::AssertionResult holds(const std::string& name, const Picture& p) {
        // The sentinel makes pixels that the load leaves unwritten differ from what an earlier
        // picture put there. Size and palette are compared before the pixels, so the message names
        // the first thing that is wrong.
        std::memset(layer, LAYER_SENTINEL, 64000);
        if (int16_t r = load(scratch.path(name)); r != 0)
            return ::testing::AssertionFailure() << name << " does not load: " << r;
        if (width != p.width || height != p.height)
            return ::testing::AssertionFailure() << name << " is " << width << " x " << height;
        if (Bytes(palette, palette + 768) != p.palette)
            return ::testing::AssertionFailure() << name << " has another palette";
        return shows(p, 0, 0);
    }
    static bool one_line(const std::string& s) {
        // The first line break must also be the last character. Text with no line break fails,
        // because find then gives npos, and so does text with a second line.
        return !s.empty() && s.find('\n') == s.size() - 1;
    }
};

TEST_F(KorvexTool, ConvertRoundTripsEveryFormat) {
    struct Chain {
        int w, h;
        int16_t start;
        std::vector<const char*> steps;
    };
    // The width of 13 needs padding in a BMP row, which is a multiple of 4 bytes; 320 x 200 fills
    // the layer; 1 x 1 is the smallest picture. The second chain also mixes upper and lower case
    // extensions.
    const Chain chains[] = {
        {13, 7, IMAGE_BMP, {"a.pcx", "b.kvx", "c.bmp", "d.kvx", "e.pcx", "f.bmp"}},
        {320, 200, IMAGE_PCX, {"a.kvx", "b.bmp", "c.PCX", "d.BMP", "e.KVX"}},
        {1, 1, IMAGE_MEMORY, {"a.bmp", "b.pcx", "c.kvx"}},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Picture p = saved("start", c.w, c.h, c.start);
        // The first input has no extension, so its format has to be recognised from its contents.
        std::string from = "start";
        for (const char* step : c.steps) {
            ToolResult r = tool("convert " + arg(from) + " " + arg(step));
            ASSERT_EQ(r.status, 0) << step << ": " << r.err;
            EXPECT_EQ(r.out + r.err, "");
            // An assertion that stops the test, since this file is the input of the next step and
            // a bad one would make all later steps fail too.
            ASSERT_TRUE(holds(step, p));
            // Each step reads what the step before wrote, so an error in any format carries on to
            // the end of the chain.
            from = step;
        }
    }
    // The formats are the ones the extensions name.
    EXPECT_EQ(file_bytes(scratch.path("b.bmp"))[0], 'B');
    // A matching round trip alone would not show that the right format was written, as loading
    // goes by contents; the first byte does. The names checked here are written by the second
    // chain only.
    EXPECT_EQ(file_bytes(scratch.path("c.PCX"))[0], 10);
    EXPECT_EQ(file_bytes(scratch.path("e.KVX"))[0], 0xFD);
}

// --keep-indices: the pixels as they are, under another picture's palette.
TEST_F(KorvexTool, ConvertCanTakeThePaletteFromAnotherPicture) {
    Picture p = saved("pixels.kvx", 6, 4, IMAGE_MEMORY);
    Picture q = saved("colours.bmp", 2, 2, IMAGE_BMP);
    ToolResult r = tool("convert " + arg("pixels.kvx") + " " + arg("out.pcx") + " --palette " +
                        arg("colours.bmp") + " --keep-indices");
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected picture is the 6 x 4 one with only its palette replaced; the size and pixels of
    // the 2 x 2 picture must have no effect.
    p.palette = q.palette;
    EXPECT_TRUE(holds("out.pcx", p));
}

TEST_F(KorvexTool, ConvertFailuresAreOneLineWithTheLibraryMessage) {
    saved("ok.bmp", 4, 4, IMAGE_BMP);
    scratch.write("rle8.bmp", bmp_file(pattern(4, 4), {.compression = 1}));
    // Larger than the 320 x 200 layer both ways, so convert has to refuse it rather than write a
    // cut picture.
    scratch.write("big.bmp", bmp_file(pattern(400, 300)));
    struct Case {
        std::string arguments;
        std::string says;
    };
    // The failures cover each stage: opening and reading the input, choosing a format from the
    // output name, creating the output, and opening the palette picture.
    const Case cases[] = {
        {"convert " + arg("missing.bmp") + " " + arg("out.pcx"), "Unable to open file"},
        {"convert " + arg("rle8.bmp") + " " + arg("out.pcx"), "compressed with RLE8: the library"},
        {"convert " + arg("ok.bmp") + " " + arg("out.png"), "unknown extension"},
        {"convert " + arg("ok.bmp") + " " + arg("out"), "unknown extension"},
        {"convert " + arg("ok.bmp") + " " + arg("no folder/out.bmp"), "Cannot create file"},
        {"convert " + arg("big.bmp") + " " + arg("out.pcx"), "400 x 300"},
        {"convert " + arg("ok.bmp") + " " + arg("out.bmp") + " --palette " + arg("missing.pcx"),
         "Unable to open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolResult r = tool(c.arguments);
        EXPECT_NE(r.status, 0);
        // A script must be able to rely on this: one line on the error stream, starting the
        // message with the tool's name, and nothing on the normal output.
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find("korvex: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A refused conversion must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.pcx")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.png")));
}

TEST_F(KorvexTool, InfoTellsFormatSizeAndPaletteEntries) {
    Picture p = pattern(13, 7);
    // The 91 pixels take the values 0 to 8, so 9 entries are used while 16 are stored; different
    // numbers show that info counts the two separately.
    for (int i = 0; i < 13 * 7; ++i) p.pixels[i] = static_cast<uint8_t>(i % 9); // 9 used
    // The negative height sign marks the rows as stored from the top down; info must still give
    // the height as 7.
    scratch.write(
        "v5.bmp",
        bmp_file(p, {.info_size = 124, .height_sign = -1, .entries = 16, .colours_used = 16}));
    ToolResult r = tool("info " + arg("v5.bmp"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* says : {"BMP, 8 bits per pixel, uncompressed, 124-byte info header",
                             "top-down", "13 x 7", "16 entries stored, 9 used by the pixels"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << " not in\n" << r.out;

    saved("screen.kvx", 320, 200, IMAGE_MEMORY);
    r = tool("info " + arg("screen.kvx"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("memory image, full-screen form"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("320 x 200"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("256 entries stored, 256 used"), std::string::npos) << r.out;

    // Rows of 7 bytes, an odd count, where PCX writers normally round up to an even one; info has
    // to give the number that the file holds.
    Bytes unpadded = pcx_file(pattern(7, 2), 7);
    scratch.write("odd.pcx", unpadded);
    r = tool("info " + arg("odd.pcx"));
    EXPECT_NE(r.out.find("7 bytes per line"), std::string::npos) << r.out;
}

// Pixels of a picture larger than the layer are counted over all of it, not the part a load
// keeps.
TEST_F(KorvexTool, InfoCountsTheWholeOfALargePicture) {
    Picture p = pattern(700, 450);
    // With every other pixel set to 1, a count over any part that lacks the last pixel would give
    // 1 and not 2.
    for (auto& v : p.pixels) v = 1;
    p.pixels[699 + 449 * 700] = 2; // the last pixel, far outside the first tile
    scratch.write("large.bmp", bmp_file(p));
    ToolResult r = tool("info " + arg("large.bmp"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("700 x 450 (larger than a 320 x 200 layer"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 used by the pixels"), std::string::npos) << r.out;
}

// Each input is read once, so a pipe works like a file; an OS/2 BMP is named as one.
TEST_F(KorvexTool, InfoAndConvertReadPipes) {
    Picture small = saved("screen.kvx", 320, 200, IMAGE_MEMORY);
    scratch.write("os2.bmp", os2_bmp_file(pattern(9, 4)));
    // The first case hands over the file itself as standard input, the ones with cat a real pipe,
    // which cannot be rewound. A reader that looked at the header and then opened or rewound the
    // input would lose those bytes.
    struct Case {
        std::string command, piped_from;
        const char* says;
    } cases[] = {
        {"info /dev/stdin < " + arg("screen.kvx"), "", "memory image, full-screen form"},
        {"info /dev/stdin", "cat " + arg("screen.kvx"), "256 entries stored, 256 used"},
        {"info " + arg("os2.bmp"), "", "BMP, OS/2 form, 8 bits per pixel"},
        {"info /dev/stdin", "cat " + arg("os2.bmp"), "9 x 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piped_from + " | " + c.command);
        ToolResult r = tool(c.command, c.piped_from);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    ToolResult r = tool("convert /dev/stdin " + arg("from-pipe.bmp"), "cat " + arg("screen.kvx"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(holds("from-pipe.bmp", small));
    // The null device opens well but gives no bytes, so the message must speak of an empty file
    // and not of one that cannot be opened.
    EXPECT_NE(tool("info /dev/null").err.find("the file is empty"), std::string::npos);
}

TEST_F(KorvexTool, InfoSaysWhyAFileIsRefusedAndHowToFixIt) {
    // Three planes of 8 bits make it a 24-bit picture. The zeros added below give the header some
    // data behind it, so the refusal is about the planes and not about a file that ends early.
    Bytes pcx24 = pcx_header(4, 4, 4, 3);
    pcx24.resize(400, 0);
    // The 8-byte PNG signature and two more bytes: enough to name the format, which must be told
    // from the contents.
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
    scratch.write("rle8.bmp", bmp_file(pattern(4, 4), {.compression = 1}));
    scratch.write("deep.bmp", bmp_file(pattern(4, 4), {.bits = 24}));
    scratch.write("24.pcx", pcx24);
    scratch.write("p.png", png);
    Bytes cut = bmp_file(pattern(4, 4));
    // 1078 is 14 + 40 + 256 * 4, the two headers and the full palette, so the file ends exactly
    // where the pixels should start.
    cut.resize(1078);
    scratch.write("short.bmp", cut);
    // Overwrites one 32-bit field of a good BMP, so that field is the only reason for the refusal.
    // Offset 18 holds the width and 22 the height.
    auto bmp_with = [&](const char* name, size_t at, uint32_t value) {
        Bytes b = bmp_file(pattern(4, 4));
        put32(b, at, value);
        scratch.write(name, b);
    };
    // Read as a signed number this is -16. Unlike the height, a BMP's width has no meaning when
    // negative.
    bmp_with("narrow.bmp", 18, 0xFFFFFFF0u);
    bmp_with("flat.bmp", 22, 0);
    bmp_with("tall.bmp", 22, 40000);
    Bytes backwards = pcx_header(4, 4, 4);
    // In 16-bit arithmetic 0 - 65533 + 1 wraps round to 4, a believable width, so the two ends
    // have to be compared before they are subtracted.
    put16(backwards, 4, 65533), put16(backwards, 8, 0); // xmin above xmax
    backwards.resize(400, 0);
    scratch.write("backwards.pcx", backwards);
    Bytes empty_dump = {0xFD, 0x00, 0xA0, 0, 0, 0, 0};
    scratch.write("empty.kvx", empty_dump);
    scratch.write("os2-24.bmp", os2_bmp_file(pattern(4, 4), 0, 24));
    struct Case {
        const char* file;
        std::vector<std::string> says;
    };
    // Every text listed for a file must appear in its single error line: the library's message
    // where one is given, the value found in the file, and for RLE8 also how to convert it.
    const Case cases[] = {
        {"rle8.bmp", {"Unknown or bad file format", "RLE8", "uncompressed", "-compress none"}},
        {"deep.bmp", {"24 bits per pixel", "256 colours"}},
        {"24.pcx", {"24-bit PCX", "3 planes"}},
        {"p.png", {"a PNG picture"}},
        {"short.bmp", {"General file reading error"}},
        {"missing.bmp", {"Unable to open file"}},
        {"narrow.bmp",
         {"Unknown or bad file format", "width -16: a picture is at least 1 pixel wide"}},
        {"flat.bmp", {"height 0: a picture is at least 1 pixel high"}},
        {"tall.bmp", {"height 40000: the library reads pictures of at most 32767 x 32767"}},
        {"backwards.pcx", {"width window from 65533 to 0: its maximum is below its minimum"}},
        {"empty.kvx", {"data length 0: the screen dump holds no pixels"}},
        {"os2-24.bmp", {"24 bits per pixel", "256 colours"}},
        {"", {"is a folder, not a picture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ToolResult r = tool(std::string("info ") + arg(c.file));
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        for (const std::string& s : c.says)
            EXPECT_NE(r.err.find(s), std::string::npos) << s << " not in " << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(KorvexTool, UsageErrorsFail) {
    for (const char* arguments : {"", "convert", "convert onlyone.bmp", "nonsense"}) {
        SCOPED_TRACE(arguments);
        EXPECT_NE(tool(arguments).status, 0);
    }
    // Help that was asked for is a success and goes to the normal output, unlike the usage errors
    // above.
    ToolResult help = tool("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"convert", "info", ".kvx"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// korvex blend: the map it writes loads into a slot and blends as its rule says.
TEST_F(KorvexTool, BlendWritesMapsThatLoadAndBlend) {
    // Black, white, a mid grey, red and a dark red; the rest of the palette far from all mixes.
    Bytes pal(768, 0);
    const uint8_t colours[5][3] = {{0, 0, 0}, {63, 63, 63}, {32, 32, 32}, {63, 0, 0}, {32, 0, 0}};
    // Components go up to 63. The blue entries lie outside the colours 0 to 4 that the map is made
    // for, so they should not be picked as the nearest match for a mix.
    for (int i = 5; i < 256; ++i) pal[i * 3 + 2] = 63; // blue
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) pal[i * 3 + c] = colours[i][c];
    std::memset(layer, 0, 64000);
    // Only the palette of this small picture matters to blend; its pixels are all colour 0.
    ASSERT_EQ(image_save(PICTURE_LAYER, 0, 0, 7, 7, scratch.path("pal.pcx").c_str(), pal.data(), 2),
              0);

    // Worked through: half of white over black is 31.5 in each channel, nearest to the grey of 32;
    // 32 + 32 = 64 is held to 63, full red; 32 * 63 / 63 = 32 in red and 0 elsewhere gives dark
    // red. Opacity 100 and 0 must give the foreground and the background exactly.
    struct Case {
        const char* options;
        uint8_t fg, bg, want;
    } cases[] = {
        {"--mode translucent --opacity 50", 1, 0, 2}, // white over black: grey
        {"--mode translucent --opacity 100", 1, 0, 1},
        {"--mode translucent --opacity 0", 1, 0, 0},
        {"--mode additive", 4, 4, 3}, // dark red twice: red
        {"--mode multiply", 2, 3, 4}, // grey times red: dark red
    };
    for (const Case& c : cases) {
        // Without this, a map left by the previous case could be loaded when the tool wrote none.
        std::remove(scratch.path("map.bmap").c_str());
        ToolResult r = tool(std::string("blend ") + arg("pal.pcx") + " " + arg("map.bmap") + " " +
                            c.options + " --first 0 --last 4");
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        // The slot is made anew for each case, with the same range 0 to 4 as the options ask for,
        // so no entry of an earlier map can answer for this one.
        blender_free(1);
        ASSERT_EQ(blender_create(1, 0, 4), 0);
        ASSERT_EQ(blender_load(1, scratch.path("map.bmap").c_str()), 0) << c.options;
        EXPECT_EQ(blender_get(1, c.fg, c.bg), c.want) << c.options;
        // And a blended box shows it.
        std::memset(layer, c.bg, 64000);
        // The layer holds the background colour and the box is drawn in the foreground one, so the
        // pixel at 5, 5, well inside the box, must show the same colour as the direct lookup.
        box_fill_blended(PICTURE_LAYER, 0, 0, 9, 9, c.fg, 1);
        EXPECT_EQ(layer[5 * 320 + 5], c.want) << c.options;
    }
    // A range whose first colour is above its last must be refused, in one line like the other
    // failures.
    ToolResult bad = tool(std::string("blend ") + arg("pal.pcx") + " " + arg("map.bmap") +
                          " --first 9 --last 3");
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE(one_line(bad.err)) << bad.err;
}

} // namespace korvex::test
