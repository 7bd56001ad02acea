// Files written by ImageMagick and Pillow load as their pixels and colours say, those the
// library refuses are refused, and both tools read every file image_save writes with the same
// pixels and palette.
#include "image/image_test_support.h"
#include "image/outside_tools.h"
#include "image/real_world_picture.h"
#include "support/posix_shell.h"

namespace korvex::test {

namespace {

// The script is looked up beside this source file through __FILE__, so a relative path from the
// compiler resolves only from a matching working directory.
std::string pillow_script() {
    return (std::filesystem::path(__FILE__).parent_path() / "pillow_pictures.py").string();
}

struct Size {
    int w, h;
};
// A width of 13 needs 3 fill bytes per BMP row and is odd for PCX, 320 x 200 fills the whole
// layer, and 1 x 1 is the smallest picture.
constexpr Size SIZES[] = {{13, 7}, {320, 200}, {1, 1}, {2, 3}};
// ImageMagick writes 8 bits per pixel only for pictures of more than 16 colours.
constexpr Size IMAGEMAGICK_SIZES[] = {{13, 7}, {320, 200}, {17, 1}, {8, 4}};

} // namespace

// Fixture for exchanging pictures with the outside tools in both directions. For loading, ppm
// writes a source file and shows_real_world checks the colours that arrive; for saving, saved puts
// a pattern on the layer, writes it with image_save and returns what a tool should read back.
class OutsideTools : public ImageTest {
  protected:
    void SetUp() override {
        // The base fixture is set up before the shell check because GoogleTest still runs TearDown
        // when SetUp skips.
        ImageTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
    }
    // The real-world picture as a binary PPM, the common ground of every tool.
    std::string ppm(int w, int h) {
        // A PPM holds three colour bytes per pixel and no palette, so the tool that converts it
        // chooses its own palette order. Each call overwrites the same source.ppm.
        Bytes b;
        std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        b.assign(head.begin(), head.end());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto c = real_world_colour(real_world_index(x, y));
                b.insert(b.end(), c.begin(), c.end());
            }
        return scratch.write("source.ppm", b);
    }

    // Every pixel on the layer shows the real-world colour through the loaded palette.
    ::testing::AssertionResult shows_real_world(int w, int h) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The index itself is not compared, since the tool may have numbered the colours
                // differently; only the colour it leads to counts.
                uint8_t index = layer[y * 320 + x];
                auto want = real_world_colour(real_world_index(x, y));
                // Loaded palette values are a quarter of those in the file, so multiplying by 4
                // restores the original only for multiples of 4: 200 becomes 50 and then 200
                // again, but 201 would also come back as 200.
                for (int k = 0; k < 3; ++k)
                    if (palette[3 * index + k] * 4 != want[k])
                        return ::testing::AssertionFailure()
                               << "pixel (" << x << ", " << y << ") index " << int(index)
                               << " channel " << k << " is " << palette[3 * index + k] * 4
                               << ", expected " << int(want[k]);
            }
        return ::testing::AssertionSuccess();
    }

    // A picture of palette indices on the layer, saved by image_save.
    Picture saved(int w, int h, int16_t format, const std::string& name) {
        Picture p = pattern(w, h, 11);
        std::memset(layer, 0, 64000);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) layer[y * 320 + x] = p.at(x, y);
        // The corners are inclusive, hence w - 1 and h - 1: a 1 x 1 picture runs from (0, 0) to
        // (0, 0). The check is an EXPECT because ASSERT macros cannot be used in a function that
        // returns a value, so a caller carries on after a failed save.
        EXPECT_EQ(image_save(PICTURE_LAYER, 0, 0, static_cast<int16_t>(w - 1),
                             static_cast<int16_t>(h - 1), scratch.path(name).c_str(),
                             p.palette.data(), format),
                  0);
        return p;
    }
};

TEST_F(OutsideTools, ImageMagickFilesLoadOrAreRefused) {
    KORVEX_NEEDS_IMAGEMAGICK();
    struct Case {
        const char* what;
        const char* options; // for convert, before the output file
        const char* output;  // format prefix and extension
        int16_t result;
    };
    const Case cases[] = {
        {"8-bit uncompressed BMP3", "-type Palette -compress none", "BMP3:out.bmp", 0},
        {"8-bit uncompressed BMP, 124-byte header", "-type Palette -compress none", "BMP:out.bmp",
         0},
        {"8-bit PCX, odd widths unpadded", "-type Palette", "PCX:out.pcx", 0},
        {"RLE8 BMP, the default for palette pictures", "-type Palette", "BMP3:out.bmp", 3},
        {"RLE8 BMP with a 124-byte header", "-type Palette", "BMP:out.bmp", 3},
        {"24-bit BMP", "-type TrueColor", "BMP3:out.bmp", 3},
        {"24-bit PCX: three planes", "-type TrueColor", "PCX:out.pcx", 3},
    };
    for (Size s : IMAGEMAGICK_SIZES) {
        std::string source = ppm(s.w, s.h);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << s.w << " x " << s.h);
            std::string output = c.output;
            // For "BMP3:out.bmp" the colon is at 4, so "out.bmp" names the scratch file and
            // "BMP3:" goes before its quoted path. The shell joins the two into one argument, and
            // the prefix picks the writer, which the extension alone could not do for BMP3 and
            // BMP.
            size_t colon = output.find(':');
            std::string out = scratch.path(output.substr(colon + 1));
            ASSERT_EQ(run(imagemagick() + " " + shell_quoted(source) + " " + c.options + " " +
                          output.substr(0, colon + 1) + shell_quoted(out)),
                      0);
            std::memset(layer, LAYER_SENTINEL, 64000);
            std::memset(palette, 0, 768);
            // Reset so that a size left by the previous case cannot satisfy the checks below.
            width = height = -1;
            ASSERT_EQ(load(out), c.result);
            if (c.result == 0) {
                EXPECT_EQ(width, s.w);
                EXPECT_EQ(height, s.h);
                EXPECT_TRUE(shows_real_world(s.w, s.h));
                // The pixel just right of the first row must be untouched. At width 320 that
                // position is the start of the second row, which belongs to the picture.
                if (s.w < 320) {
                    EXPECT_EQ(layer[s.w], LAYER_SENTINEL);
                }
                // The same check just below the first column; at height 200 the index would be
                // 64,000, one past the layer's end.
                if (s.h < 200) {
                    EXPECT_EQ(layer[s.h * 320], LAYER_SENTINEL);
                }
            } else {
                EXPECT_EQ(error_code(), 11);
                EXPECT_TRUE(layer_untouched());
            }
            expect_clean();
        }
    }
}

TEST_F(OutsideTools, PillowFilesLoadWithTheirIndicesAndPalette) {
    KORVEX_NEEDS_PILLOW();
    for (Size s : SIZES) {
        for (const char* extension : {".bmp", ".pcx"}) {
            SCOPED_TRACE(testing::Message() << extension << ", " << s.w << " x " << s.h);
            // The description handed to the script is three 16-bit values (width, height, number
            // of colours), then three bytes per colour, then one index per pixel row by row. With
            // 40 colours, a 13 x 7 picture takes 6 + 120 + 91 = 217 bytes.
            Bytes description;
            put16(description, 0, static_cast<uint16_t>(s.w));
            put16(description, 2, static_cast<uint16_t>(s.h));
            put16(description, 4, REAL_WORLD_COLOURS);
            for (int i = 0; i < REAL_WORLD_COLOURS; ++i) {
                auto c = real_world_colour(i);
                description.insert(description.end(), c.begin(), c.end());
            }
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    description.push_back(static_cast<uint8_t>(real_world_index(x, y)));
            std::string out = scratch.path(std::string("pillow") + extension);
            ASSERT_EQ(run(python_with_pillow() + " " + shell_quoted(pillow_script()) + " write " +
                          shell_quoted(scratch.write("description", description)) + " " +
                          shell_quoted(out)),
                      0);
            std::memset(palette, PALETTE_SENTINEL, 768);
            ASSERT_EQ(load(out), 0);
            EXPECT_EQ(width, s.w);
            EXPECT_EQ(height, s.h);
            // Indices can be compared exactly here, because the script is given palette indices
            // rather than colours.
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    ASSERT_EQ(layer[y * 320 + x], real_world_index(x, y)) << x << ", " << y;
            EXPECT_TRUE(shows_real_world(s.w, s.h));
            // Pillow's BMP keeps a table of the 40 entries only; its PCX fills 256 with zeros.
            bool short_table = std::string(extension) == ".bmp";
            // A file with a short colour table leaves the rest of the caller's palette as it was,
            // here everything from byte 120 on.
            for (int i = 3 * REAL_WORLD_COLOURS; i < 768; ++i)
                ASSERT_EQ(palette[i], short_table ? PALETTE_SENTINEL : 0) << i;
            expect_clean();
        }
    }
}

TEST_F(OutsideTools, ImageMagickReadsWhatImageSaveWrites) {
    KORVEX_NEEDS_IMAGEMAGICK();
    for (Size s : SIZES) {
        for (int16_t format : {IMAGE_BMP, IMAGE_PCX}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << s.w << " x " << s.h);
            std::string name = format == IMAGE_BMP ? "saved.bmp" : "saved.pcx";
            Picture p = saved(s.w, s.h, format, name);
            std::string rgb = scratch.path("saved.rgb");
            ASSERT_EQ(run(imagemagick() + " " + shell_quoted(scratch.path(name)) + " -depth 8 " +
                          shell_quoted("rgb:" + rgb)),
                      0);
            Bytes colours = file_bytes(rgb);
            // The rgb: output has no header, so its size is exactly three bytes per pixel, 273 for
            // 13 x 7. It is asserted first because the loop below indexes without bounds checks.
            ASSERT_EQ(colours.size(), static_cast<size_t>(3 * s.w * s.h));
            // Pixel 0 of the pattern with seed 11 has index 11; its red value is palette byte 33,
            // (33 * 5 + 11) % 64 = 48, which the tool must report as 192.
            for (int i = 0; i < s.w * s.h; ++i)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(colours[3 * i + k], p.palette[3 * p.pixels[i] + k] * 4)
                        << "pixel " << i << " channel " << k;
        }
    }
}

TEST_F(OutsideTools, PillowReadsWhatImageSaveWrites) {
    KORVEX_NEEDS_PILLOW();
    for (Size s : SIZES) {
        for (int16_t format : {IMAGE_BMP, IMAGE_PCX}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << s.w << " x " << s.h);
            std::string name = format == IMAGE_BMP ? "saved.bmp" : "saved.pcx";
            Picture p = saved(s.w, s.h, format, name);
            std::string dump = scratch.path("dump");
            ASSERT_EQ(run(python_with_pillow() + " " + shell_quoted(pillow_script()) + " read " +
                          shell_quoted(scratch.path(name)) + " " + shell_quoted(dump)),
                      0);
            Bytes d = file_bytes(dump);
            // get16 reads through at(), which throws on a shorter dump, so the six header bytes
            // are checked first.
            ASSERT_GE(d.size(), 6u);
            EXPECT_EQ(get16(d, 0), s.w);
            EXPECT_EQ(get16(d, 2), s.h);
            ASSERT_EQ(get16(d, 4), 256);
            // The colours start at byte 6 and the indices at 774, which holds only with 256
            // colours. A 13 x 7 dump is 865 bytes; a shorter one would make the iterator
            // arithmetic below run past the end.
            ASSERT_EQ(d.size(), 6u + 768 + s.w * s.h);
            for (int i = 0; i < 768; ++i) ASSERT_EQ(d[6 + i], p.palette[i] * 4) << i;
            // The indices must match, not just the colours, so a file whose palette came back in
            // another order would fail.
            EXPECT_EQ(Bytes(d.begin() + 6 + 768, d.end()), p.pixels);
        }
    }
}

} // namespace korvex::test
