// korvex convert with pictures from today's tools: PNG (indexed and with alpha), GIF, JPEG and
// TGA, true colour into a given palette or into one made for it, dithered, a colour as index 0.
// Every result is read back with the library's own image_load.

#include <array>
#include <cmath>
#include <set>

#include "tools/tool_test.h"

namespace korvex::test {

namespace {

using Rgb = std::array<int, 3>;

int expand6(int v) {
    return v << 2 | v >> 4;
}
int reduce8(int v) { // as the library's BMP reader
    return v >> 2;
}

// A 24-bit BMP, which only the tool's decoders read: rows bottom-up, BGR, padded to 4 bytes.
Bytes bmp24(int w, int h, const std::function<Rgb(int, int)>& at) {
    uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u, size = 54 + stride * uint32_t(h);
    Bytes b(size, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, size), put32(b, 10, 54), put32(b, 14, 40), put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(h));
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = at(x, y);
            size_t o = 54 + size_t(h - 1 - y) * stride + size_t(x) * 3;
            b[o] = uint8_t(c[2]), b[o + 1] = uint8_t(c[1]), b[o + 2] = uint8_t(c[0]);
        }
    return b;
}

uint32_t crc32_of(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A PNG whose header says w x h (its pixels left as they are: far too few).
Bytes png_sized(Bytes png, uint32_t w, uint32_t h) {
    auto be32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    be32(16, w), be32(20, h); // IHDR's data starts at 16
    be32(29, crc32_of(&png[12], 17));
    return png;
}

} // namespace

class ConvertForeign : public ToolTest {
  protected:
    static std::string data(const char* name) {
        return std::string("'" KORVEX_TEST_DATA "/tools/") + name + "'";
    }
    // Converts and loads the result; false when either fails.
    ::testing::AssertionResult converted(const std::string& in, const std::string& out,
                                         const std::string& options = "") {
        if (int s = run("convert " + in + " " + arg(out) + " " + options); s != 0)
            return ::testing::AssertionFailure() << "status " << s << ": " << err_;
        std::memset(layer, LAYER_SENTINEL, 64000);
        if (int16_t r = load(scratch.path(out)); r != 0)
            return ::testing::AssertionFailure() << out << " does not load: " << r;
        return ::testing::AssertionSuccess();
    }
    int index(int x, int y) const { return layer[y * 320 + x]; }
    Rgb shown(int x, int y) const {
        int i = index(x, y);
        return {expand6(palette[i * 3]), expand6(palette[i * 3 + 1]), expand6(palette[i * 3 + 2])};
    }
};

TEST_F(ConvertForeign, IndexedPngAndGifKeepTheirPicture) {
    auto colour = [](int i) { return Rgb{i * 4, i * 24 % 256, 252 - i * 4}; };
    // The PNG's own indices and palette, as they are.
    ASSERT_TRUE(converted(data("indexed.png"), "png.bmp"));
    ASSERT_EQ(width, 13);
    ASSERT_EQ(height, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            int i = (x + 3 * y) % 40;
            ASSERT_EQ(index(x, y), i) << x << ", " << y;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(palette[i * 3 + c], reduce8(colour(i)[c]));
        }
    // The GIF decodes to colours: every one is kept exactly (40 colours need no reduction).
    ASSERT_TRUE(converted(data("indexed.gif"), "gif.pcx"));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(palette[index(x, y) * 3 + c], reduce8(colour((x + 3 * y) % 40)[c]));
}

TEST_F(ConvertForeign, PngAlphaAndTheTransparentColourBecomeIndexZero) {
    ASSERT_TRUE(converted(data("alpha.png"), "alpha.bmp"));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            bool border = x == 0 || y == 0 || x == 11 || y == 7;
            if (border) {
                ASSERT_EQ(index(x, y), 0) << x << ", " << y;
                continue;
            }
            ASSERT_NE(index(x, y), 0) << x << ", " << y;
            Rgb want{17 * x, 30 * y, 200};
            for (int c = 0; c < 3; ++c) ASSERT_EQ(palette[index(x, y) * 3 + c], reduce8(want[c]));
        }

    // Magenta marks the transparent pixels of a picture without alpha.
    scratch.write("keyed.bmp", bmp24(20, 10, [](int x, int y) {
                      return (x + y) % 3 == 0 ? Rgb{255, 0, 255} : Rgb{x * 10, y * 20, 90};
                  }));
    ASSERT_TRUE(converted(arg("keyed.bmp"), "keyed.pcx", "--transparent '#FF00FF'"));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(index(x, y) == 0, (x + y) % 3 == 0) << x << ", " << y;
    EXPECT_EQ(palette[0], 63);
    EXPECT_EQ(palette[1], 0);
    EXPECT_EQ(palette[2], 63);
}

TEST_F(ConvertForeign, TrueColourIntoAGivenPaletteIsTheNearestEntry) {
    // A palette file of 6-bit values: a 6 x 6 x 6 cube, then greys.
    Bytes pal(768, 0);
    for (int i = 0; i < 216; ++i) {
        pal[size_t(i) * 3] = uint8_t(i / 36 * 63 / 5);
        pal[size_t(i) * 3 + 1] = uint8_t(i / 6 % 6 * 63 / 5);
        pal[size_t(i) * 3 + 2] = uint8_t(i % 6 * 63 / 5);
    }
    for (int i = 216; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[size_t(i) * 3 + size_t(c)] = uint8_t((i - 216) * 63 / 39);
    scratch.write("game.pal", pal);
    auto source = [](int x, int y) { return Rgb{x * 4, y * 6, (x + y) * 2}; };
    scratch.write("photo.bmp", bmp24(64, 40, source));
    ASSERT_TRUE(converted(arg("photo.bmp"), "mapped.bmp", "--palette " + arg("game.pal")));
    EXPECT_EQ(Bytes(palette, palette + 768), pal);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // The nearest entry, first of equals.
            Rgb want = source(x, y);
            long best = -1;
            int best_at = 0;
            for (int e = 0; e < 256; ++e) {
                long d = 0;
                for (int c = 0; c < 3; ++c) {
                    long k = want[c] - expand6(pal[size_t(e) * 3 + size_t(c)]);
                    d += k * k;
                }
                if (best < 0 || d < best) best = d, best_at = e;
            }
            ASSERT_EQ(index(x, y), best_at) << x << ", " << y;
        }

    // Dithered, a flat colour between two entries becomes a mix of them whose mean is the
    // colour; undithered, it is one entry.
    scratch.write("flat.bmp", bmp24(32, 32, [](int, int) { return Rgb{100, 100, 100}; }));
    ASSERT_TRUE(converted(arg("flat.bmp"), "plain.bmp", "--palette " + arg("game.pal")));
    std::set<int> plain;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) plain.insert(index(x, y));
    EXPECT_EQ(plain.size(), 1u);
    ASSERT_TRUE(
        converted(arg("flat.bmp"), "dithered.bmp", "--palette " + arg("game.pal") + " --dither"));
    std::set<int> mixed;
    double sum = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) mixed.insert(index(x, y)), sum += shown(x, y)[0];
    EXPECT_GE(mixed.size(), 2u);
    EXPECT_NEAR(sum / (32 * 32), 100.0, 1.0);
}

TEST_F(ConvertForeign, ColoursMakesAPaletteOfAtMostN) {
    for (const char* photo : {"photo.jpg", "photo.tga"}) {
        SCOPED_TRACE(photo);
        ASSERT_TRUE(converted(data(photo), "16.bmp", "--colours 16"));
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 40);
        std::set<int> used;
        double error = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                used.insert(index(x, y));
                Rgb want{x * 4, y * 6, (x + y) * 2}, got = shown(x, y);
                for (int c = 0; c < 3; ++c) error += std::abs(want[c] - got[c]);
            }
        EXPECT_LE(used.size(), 16u);
        EXPECT_LE(*used.rbegin(), 15);
        // 16 well-placed colours keep the gradient within a modest mean error per value.
        EXPECT_LT(error / (64 * 40 * 3), 16.0);
        for (int e = 16; e < 256; ++e)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(palette[e * 3 + c], 0) << e;
    }
    // A picture of fewer colours than asked keeps them exactly.
    scratch.write("four.bmp", bmp24(8, 8, [](int x, int y) {
                      return Rgb{(x / 4) * 255, (y / 4) * 255, 0};
                  }));
    ASSERT_TRUE(converted(arg("four.bmp"), "four.pcx", "--colours 100"));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(shown(x, y), (Rgb{(x / 4) * 255, (y / 4) * 255, 0})) << x << ", " << y;
}

// A picture is refused from its header before anything of its size is allocated; a --palette
// picture gives its palette without a pixel decoded (a 30000 x 30000 PNG once took 4.4 GB).
TEST_F(ConvertForeign, PicturesAreJudgedByTheirHeaders) {
    scratch.write("huge.png",
                  png_sized(file_bytes(KORVEX_TEST_DATA "/tools/indexed.png"), 30000, 30000));
    ASSERT_TRUE(converted(data("photo.jpg"), "mapped.bmp", "--palette " + arg("huge.png")));
    auto colour = [](int i) { return Rgb{i * 4, i * 24 % 256, 252 - i * 4}; };
    for (int i = 0; i < 40; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(palette[i * 3 + c], reduce8(colour(i)[c])) << i;

    Bytes gif = file_bytes(KORVEX_TEST_DATA "/tools/indexed.gif");
    gif[8] = gif[9] = 0; // the screen's height
    scratch.write("flat.gif", gif);
    // More than 256 codes in a Huffman table (stb_image's decoder wrote past its table).
    Bytes jpeg = file_bytes(KORVEX_TEST_DATA "/tools/photo.jpg");
    size_t dht = 2;
    while (dht + 1 < jpeg.size() && !(jpeg[dht] == 0xFF && jpeg[dht + 1] == 0xC4)) ++dht;
    ASSERT_LT(dht + 21, jpeg.size());
    std::fill(jpeg.begin() + long(dht) + 5, jpeg.begin() + long(dht) + 21, uint8_t{0x20});
    scratch.write("tables.jpg", jpeg);
    struct Case {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"convert " + arg("huge.png") + " " + arg("o.bmp"),
         "the picture is 30000 x 30000, larger than the 320 x 200 layer"},
        {"convert " + arg("flat.gif") + " " + arg("o.bmp"), "13 x 0: it has no pixels"},
        {"convert " + arg("tables.jpg") + " " + arg("o.bmp"), "it cannot be decoded (Bogus"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --palette " + data("alpha.png"),
         "neither a 768-byte palette file nor a picture with a palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), 1);
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("o.bmp")));
}

TEST_F(ConvertForeign, RefusalsSayWhyAndHowToFixIt) {
    scratch.write("big.bmp", bmp24(400, 10, [](int, int) { return Rgb{0, 0, 0}; }));
    scratch.write("short.pal", Bytes(768, 64));
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
    scratch.write("cut.png", png);
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"convert " + arg("big.bmp") + " " + arg("o.bmp"), 1,
         "400 x 10, larger than the 320 x 200"},
        {"convert " + arg("cut.png") + " " + arg("o.bmp"), 1, "the PNG cannot be read"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --palette " + arg("short.pal"), 1,
         "values from 0 to 63, not 64"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --transparent red", 2,
         "--transparent takes a colour as #RRGGBB"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --colours 0", 2, "--colours"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --colours 8 --palette " +
             arg("short.pal"),
         2, "excludes"},
        {"convert " + data("photo.jpg") + " " + arg("o.bmp") + " --keep-indices", 2, "requires"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("o.bmp")));
}

} // namespace korvex::test
