// text_print: layout, centring, every style bit and their combinations, clipping.
#include <cstring>
#include <string>
#include <vector>

#include "draw/draw_support.h"
#include "support/fixture.h"
#include "text/plain_text.h"
#include "text/text_font.h"

namespace korvex::test {
namespace {

class TextPrint : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        TestFont().install();
    }
    static uint8_t* screen() { return layer_map(0); }
    static uint8_t at(int x, int y) { return screen()[y * 320 + x]; }
    // Columns of row y that are not 0.
    static std::vector<int> columns(int y) {
        std::vector<int> set;
        for (int x = 0; x < 320; ++x)
            if (at(x, y) != 0) set.push_back(x);
        return set;
    }
    static int pixels_set() {
        int n = 0;
        for (int i = 0; i < 64000; ++i) n += screen()[i] != 0;
        return n;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> r;
        for (int x = from; x <= to; ++x) r.push_back(x);
        return r;
    }
};

// Random texts in every style, place, clip box and map against the plain walk.
TEST_F(TextPrint, EveryStyleMatchesThePlainWalk) {
    Random rnd(81);
    std::vector<uint8_t> texture(4 + 64);
    texture[0] = 64, texture[2] = 8;
    for (int n = 0; n < 500; ++n) {
        int first = rnd.between(0, 200);
        blender_free(2);
        ASSERT_EQ(blender_create(2, static_cast<int16_t>(first),
                                 static_cast<int16_t>(rnd.chance(50) ? 255 : first + 40)),
                  0);
        for (int k = 0; k < 2000; ++k)
            blender_set(2, static_cast<int16_t>(rnd.between(first, 255)),
                        static_cast<int16_t>(rnd.between(0, 255)),
                        static_cast<int16_t>(rnd.between(0, 255)));
        text_blender_set(static_cast<int16_t>(rnd.chance(80) ? 2 : 4));
        for (size_t i = 4; i < texture.size(); ++i)
            texture[i] = static_cast<uint8_t>(rnd.between(0, 255));
        text_texture_set(texture.data());
        text_background_set(static_cast<int16_t>(rnd.between(0, 255)));
        text_spacing_set(static_cast<int16_t>(rnd.between(0, 3)));
        clip_box_set(static_cast<int16_t>(rnd.between(-10, 150)),
                     static_cast<int16_t>(rnd.between(-10, 90)),
                     static_cast<int16_t>(rnd.between(150, 330)),
                     static_cast<int16_t>(rnd.between(90, 210)));
        std::string text;
        for (int k = rnd.between(0, 12); k > 0; --k) text += static_cast<char>(rnd.between(1, 255));
        int x = rnd.chance(10) ? TEXT_CENTRE : rnd.between(-40, 320);
        int y = rnd.between(-10, 200);
        uint8_t colour = static_cast<uint8_t>(rnd.between(0, 255));
        uint8_t style = static_cast<uint8_t>(rnd.between(0, 63));
        Picture p = rnd.picture();
        layer_write(0, p);
        plain::text_print(p, text.c_str(), x, y, colour, style);
        text_print(0, text.c_str(), static_cast<int16_t>(x), static_cast<int16_t>(y), colour,
                   style);
        ASSERT_EQ(layer_read(0), p)
            << "case " << n << " style " << int(style) << " at " << x << "," << y;
    }
}

TEST_F(TextPrint, PlainTextFillsItsCellsAndSpacingMovesTheNext) {
    text_print(0, "AA", 10, 20, 7, 0);
    EXPECT_EQ(art(0, 8, 19, 20, 1)[0], "....................");
    for (int y = 20; y <= 27; ++y) EXPECT_EQ(art(0, 8, y, 20, 1)[0], "..7777777777777777..") << y;
    EXPECT_EQ(art(0, 8, 28, 20, 1)[0], "....................");
    EXPECT_EQ(pixels_set(), 128);

    std::memset(screen(), 0, 64000);
    text_spacing_set(2);
    text_print(0, "AA", 10, 20, 7, 0);
    EXPECT_EQ(art(0, 8, 20, 20, 1)[0], "..77777777..77777777");
    text_spacing_set(-3);
    text_print(0, "LL", 100, 40, 7, 0);
    EXPECT_EQ(columns(40), (std::vector<int>{100, 105}));
}

// A long text with a large spacing reaches far past an int: only the cells on the layer are
// drawn, in every style that measures or steps the pen.
TEST_F(TextPrint, LongTextsWithLargeSpacingDrawOnlyWhatLiesOnTheLayer) {
    std::string long_text(70'000, 'A');
    struct Case {
        int16_t spacing, x;
    } cases[] = {{32767, 10}, {-32768, 300}, {32767, TEXT_CENTRE}, {-32768, TEXT_CENTRE}};
    for (const Case& c : cases) {
        for (int16_t style : {0, STYLE_BACKGROUND | STYLE_UNDERLINE | STYLE_BOLD | STYLE_ITALIC}) {
            SCOPED_TRACE(testing::Message() << c.spacing << " at " << c.x << " style " << style);
            std::memset(screen(), 0, 64000);
            text_spacing_set(c.spacing);
            text_print(0, long_text.c_str(), c.x, 20, 7, style);
            if (c.x != TEXT_CENTRE && style == 0) {
                // Only the first cell lies on the layer.
                EXPECT_EQ(pixels_set(), 64);
                EXPECT_EQ(columns(20), range(c.x, c.x + 7));
            }
        }
    }
    text_spacing_set(0);
}

// The box that STYLE_BACKGROUND fills is the layout width W; text_length is W plus one
// spacing (where a following text would begin), with no spacing for the empty text.
TEST_F(TextPrint, LayoutWidthAgreesWithTextLength) {
    struct Case {
        const char* text;
        int16_t style, spacing;
        int box, length;
    };
    const int16_t B = STYLE_BOLD, I = STYLE_ITALIC;
    for (Case c :
         {Case{"xyz", 0, 0, 24, 24}, Case{"xyz", B, 0, 27, 27}, Case{"xyz", 0, 2, 28, 30},
          Case{"xyz", I, 0, 26, 26}, Case{"xyz", B | I, -3, 23, 20}, Case{"x", 0, 5, 8, 13},
          Case{"x y", 0, 0, 20, 20}, Case{"", 0, 5, 0, 0}, Case{"", I, 0, 2, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.text << "\" style " << c.style << " spacing " << c.spacing);
        std::memset(screen(), 0, 64000);
        TestFont().width(' ', 4).install();
        text_spacing_set(c.spacing);
        text_style_set(c.style);
        EXPECT_EQ(text_length(c.text), c.length);
        text_print(0, c.text, 50, 30, 1, static_cast<int16_t>(c.style | STYLE_BACKGROUND));
        text_background_set(9);
        text_print(0, c.text, 50, 30, 1, static_cast<int16_t>(c.style | STYLE_BACKGROUND));
        std::vector<int> expected = c.box > 0 ? range(50, 50 + c.box - 1) : std::vector<int>{};
        EXPECT_EQ(columns(30), expected);
        EXPECT_EQ(columns(37), expected);
        EXPECT_EQ(columns(38), std::vector<int>{});
        text_background_set(0);
    }
}

TEST_F(TextPrint, CentringUsesTheClipBoxAndOverhangsBothSides) {
    text_background_set(9);
    text_print(0, "xyz", TEXT_CENTRE, 10, 1, STYLE_BACKGROUND);
    EXPECT_EQ(columns(10), range(148, 171));
    text_print(0, "xyz", TEXT_CENTRE, 20, 1, STYLE_BACKGROUND | STYLE_ITALIC);
    EXPECT_EQ(columns(20), range(148, 173)); // the italic extra comes after centring

    // 400 pixels: starts at -40 and shows its middle.
    std::string wide(50, 'x');
    wide[5] = 'L';  // its cell starts at -40 + 40 = 0
    wide[44] = 'L'; // and this one at 312
    text_print(0, wide.c_str(), TEXT_CENTRE, 30, 1, 0);
    EXPECT_EQ(columns(30), (std::vector<int>{0, 312}));

    // A ten-column clip box and one 'R' (right column) of a given width.
    state.draw.clip_x1 = 100, state.draw.clip_x2 = 109;
    struct Case {
        uint8_t width;
        int column;
    };
    for (Case c : {Case{7, 108}, Case{8, 108}, Case{9, 107}, Case{10, 107}, Case{11, 106},
                   Case{12, 106}, Case{13, 105}}) {
        SCOPED_TRACE(int{c.width});
        std::memset(screen(), 0, 64000);
        TestFont().width('R', c.width).install();
        text_print(0, "R", TEXT_CENTRE, 50, 1, 0);
        EXPECT_EQ(columns(50), std::vector<int>{c.column});
    }
}

// 'L' is the left column, so each row shows where italic puts it.
TEST_F(TextPrint, ItalicShiftsForHeightsEightAndSix) {
    text_print(0, "LL", 10, 20, 1, STYLE_ITALIC);
    // The second cell's unslanted place is 18.
    const std::vector<std::vector<int>> eight = {{12, 20}, {11, 19}, {11, 19}, {11, 19},
                                                 {11, 19}, {10, 18}, {10, 18}, {10, 18}};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(columns(20 + r), eight[r]) << "row " << r;

    TestFont().height(6).install();
    text_print(0, "LL", 10, 40, 1, STYLE_ITALIC);
    const std::vector<std::vector<int>> six = {{11, 20}, {11, 20}, {11, 20}, {10, 19},
                                               {10, 19}, {10, 19}, {},       {}};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(columns(40 + r), six[r]) << "row " << r;
    // Upright, the second 'L' stands at 18: a 6-row italic font advances one pixel more.
    text_print(0, "LL", 10, 60, 1, 0);
    EXPECT_EQ(columns(63), (std::vector<int>{10, 18}));
}

TEST_F(TextPrint, UnderlineRowAndWidth) {
    struct Case {
        int16_t style;
        int last_column;
    };
    for (Case c : {Case{0, 25}, Case{STYLE_ITALIC, 27}, Case{STYLE_BOLD, 27},
                   Case{STYLE_BOLD | STYLE_ITALIC, 29}}) {
        SCOPED_TRACE(c.style);
        std::memset(screen(), 0, 64000);
        text_print(0, "xx", 10, 20, 3, static_cast<int16_t>(c.style | STYLE_UNDERLINE));
        EXPECT_EQ(columns(28), range(10, c.last_column));
        EXPECT_EQ(pixels_set(), c.last_column - 9);
        EXPECT_EQ(at(10, 28), 3);
    }
    TestFont().height(6).install();
    std::memset(screen(), 0, 64000);
    text_print(0, "LL", 10, 20, 3, STYLE_UNDERLINE);
    EXPECT_EQ(columns(26), range(10, 25));
    EXPECT_EQ(columns(27), std::vector<int>{});
    EXPECT_EQ(columns(25), (std::vector<int>{10, 18}));
}

TEST_F(TextPrint, BackgroundBoxIsDrawnBeforeTheGlyphs) {
    text_background_set(4);
    text_print(0, "LL", 10, 20, 7, STYLE_BACKGROUND);
    for (int y = 20; y <= 27; ++y) EXPECT_EQ(art(0, 9, y, 18, 1)[0], ".7444444474444444.") << y;
    EXPECT_EQ(columns(28), std::vector<int>{});
    text_print(0, "LL", 10, 40, 7, STYLE_BACKGROUND | STYLE_BOLD);
    EXPECT_EQ(art(0, 9, 40, 20, 1)[0], ".774444444774444444.");
}

// Map 1 covers colour 5 only: 5 over 2 gives 10, over 10 gives 11, over 5 gives 13.
// The layer is 2 under the text; 'A' is solid, so each row shows the order of the writes:
// each glyph pixel, then its bold pixel one to the right.
TEST_F(TextPrint, PixelsOfEveryBlendTextureAndBoldCombination) {
    ASSERT_EQ(blender_create(1, 5, 5), 0);
    blender_set(1, 5, 2, 10);
    blender_set(1, 5, 10, 11);
    blender_set(1, 5, 5, 13);
    uint8_t texture[4 + 64];
    std::memset(texture, 5, sizeof texture);
    text_texture_set(texture);
    const int16_t BOLD = STYLE_BOLD, BLEND = STYLE_BLEND, TEX = STYLE_TEXTURE;
    struct Case {
        const char* text;
        int16_t style;
        const char* row; // columns 9 to 19
    };
    for (Case c :
         {Case{"A", 0, "2555555552"}, Case{"A", BOLD, "2555555555"}, Case{"A", BLEND, "2aaaaaaaa2"},
          Case{"A", BLEND | BOLD, "2addddddd5"}, Case{"A", TEX | BOLD, "2555555555"},
          Case{"A", TEX | BLEND, "2aaaaaaaa2"}, Case{"A", TEX | BLEND | BOLD, "2abbbbbbba"},
          Case{"R", BLEND | BOLD, "22222222a5"}, Case{"R", TEX | BLEND | BOLD, "22222222aa"}}) {
        SCOPED_TRACE(testing::Message() << c.text << " style " << c.style);
        std::memset(screen(), 2, 64000);
        text_print(0, c.text, 10, 20, 5, c.style);
        std::string expected = c.row;
        expected.resize(11, '2');
        EXPECT_EQ(art(0, 9, 20, 11, 1)[0], expected);
        EXPECT_EQ(art(0, 9, 27, 11, 1)[0], expected);
    }
}

TEST_F(TextPrint, BlendedBackgroundAndUnderline) {
    ASSERT_EQ(blender_create(1, 5, 5), 0);
    blender_set(1, 5, 2, 10);
    std::memset(screen(), 2, 64000);
    text_background_set(5);
    text_print(0, "x", 10, 20, 5, STYLE_BACKGROUND | STYLE_UNDERLINE | STYLE_BLEND);
    for (int y = 20; y <= 28; ++y) EXPECT_EQ(art(0, 9, y, 10, 1)[0], "2aaaaaaaa2") << y;
}

// Texture colours 1 to 64 by position: each cell starts again at row 0, column 0, and the
// position advances for unset bits and for rows outside the clip box.
TEST_F(TextPrint, TextureRepeatsPerCell) {
    uint8_t block[4 + 64];
    block[0] = block[1] = block[2] = block[3] = 0xEE; // the header is not read
    for (int i = 0; i < 64; ++i) block[4 + i] = static_cast<uint8_t>(i + 1);
    text_texture_set(block);
    text_print(0, "AA", 10, 20, 200, STYLE_TEXTURE);
    text_print(0, "RL", 10, 40, 200, STYLE_TEXTURE);
    state.draw.clip_y1 = 62;
    text_print(0, "A", 10, 60, 200, STYLE_TEXTURE);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << k);
            EXPECT_EQ(at(10 + k, 20 + r), r * 8 + k + 1);
            EXPECT_EQ(at(18 + k, 20 + r), r * 8 + k + 1);
            EXPECT_EQ(at(10 + k, 60 + r), r < 2 ? 0 : r * 8 + k + 1);
        }
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(columns(40 + r), (std::vector<int>{17, 18}));
        EXPECT_EQ(at(17, 40 + r), r * 8 + 8);
        EXPECT_EQ(at(18, 40 + r), r * 8 + 1);
    }
}

TEST_F(TextPrint, InitialTextureIsColourFifteenAndTheUnderlineKeepsTheTextColour) {
    text_print(0, "L", 10, 20, 3, STYLE_TEXTURE | STYLE_UNDERLINE);
    EXPECT_EQ(at(10, 20), 15);
    EXPECT_EQ(at(10, 27), 15);
    EXPECT_EQ(columns(28), range(10, 17));
    EXPECT_EQ(at(12, 28), 3);
}

TEST_F(TextPrint, StyleArgumentAppliesToOneCallAndKeepLeavesTheStyle) {
    text_style_set(STYLE_UNDERLINE);
    text_print(0, "x", 10, 20, 3, STYLE_KEEP);
    EXPECT_EQ(columns(28), range(10, 17));
    text_print(0, "L", 10, 40, 3, STYLE_BOLD);
    EXPECT_EQ(columns(48), std::vector<int>{});
    EXPECT_EQ(columns(40), (std::vector<int>{10, 11}));
    EXPECT_EQ(state.text.text_style, STYLE_UNDERLINE);
    // Only the low byte counts: 1FFh keeps, 100h is style 0 for the call.
    text_print(0, "x", 10, 60, 3, 0x1FF);
    EXPECT_EQ(columns(68), range(10, 17));
    text_print(0, "x", 10, 80, 3, 0x100);
    EXPECT_EQ(columns(88), std::vector<int>{});
    EXPECT_EQ(state.text.text_style, STYLE_UNDERLINE);
    // Bits 6 and 7 do nothing.
    text_print(0, "D", 10, 100, 3, 0xC0);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(columns(100 + r), std::vector<int>{10 + r});
    text_style_set(0x1C8); // low byte: underline and the two bits without effect
    EXPECT_EQ(state.text.text_style, 0xC8);
}

TEST_F(TextPrint, EmptyTextDrawsOnlyTheItalicBox) {
    text_background_set(9);
    text_print(0, "", 10, 20, 3, STYLE_BACKGROUND | STYLE_UNDERLINE | STYLE_BOLD);
    EXPECT_EQ(pixels_set(), 0);
    text_print(0, "", 10, 20, 3, STYLE_BACKGROUND | STYLE_ITALIC);
    EXPECT_EQ(pixels_set(), 16);
    for (int y = 20; y <= 27; ++y) EXPECT_EQ(columns(y), (std::vector<int>{10, 11}));
    text_print(0, nullptr, 10, 20, 3, STYLE_BACKGROUND | STYLE_ITALIC);
    EXPECT_EQ(pixels_set(), 16);
}

// Whatever the clip box cuts away, the pixels left are those of the whole text.
TEST_F(TextPrint, ClippedTextKeepsItsColumns) {
    const int16_t style = STYLE_ITALIC | STYLE_BOLD | STYLE_UNDERLINE;
    text_print(0, "LDRA", 10, 20, 3, style);
    std::vector<uint8_t> whole(screen(), screen() + 64000);
    struct Box {
        int16_t x1, y1, x2, y2;
    };
    for (Box b : {Box{0, 0, 319, 23}, Box{0, 24, 319, 199}, Box{20, 0, 319, 199},
                  Box{0, 0, 25, 199}, Box{14, 22, 30, 25}}) {
        SCOPED_TRACE(testing::Message() << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2);
        std::memset(screen(), 0, 64000);
        state.draw.clip_x1 = b.x1, state.draw.clip_y1 = b.y1;
        state.draw.clip_x2 = b.x2, state.draw.clip_y2 = b.y2;
        text_print(0, "LDRA", 10, 20, 3, style);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                bool inside = x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
                ASSERT_EQ(at(x, y), inside ? whole[y * 320 + x] : 0) << x << "," << y;
            }
    }
}

// A clip box larger than the layer is taken within the layer: the base layer is exactly
// 64,000 bytes (so the sanitizer sees any write past it), the screen has spare bytes after.
TEST_F(TextPrint, ClipBoxBeyondTheLayerNeverWritesOffIt) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    ASSERT_NE(base_layer_alloc(0), nullptr);
    TestFont().install(); // lib_init put the built-in font back
    std::memset(screen() + 64000, 0x55, 1536);
    state.draw.clip_x1 = state.draw.clip_y1 = -500;
    state.draw.clip_x2 = state.draw.clip_y2 = 1000;
    text_background_set(9);
    for (int16_t layer : {int16_t{0}, LAYER_BASE(0)}) {
        const int16_t all = STYLE_BACKGROUND | STYLE_BOLD | STYLE_ITALIC | STYLE_UNDERLINE;
        for (auto [x, y] : {std::pair{316, 196}, {-6, -6}, {316, -6}, {-6, 196}})
            text_print(layer, "AAAA", static_cast<int16_t>(x), static_cast<int16_t>(y), 3, all);
        const uint8_t* pixels = layer_map(layer);
        EXPECT_EQ(pixels[0], 3);
        EXPECT_EQ(pixels[63999], 3);
        EXPECT_EQ(pixels[319], 3);
        EXPECT_EQ(pixels[199 * 320], 3);
        EXPECT_EQ(pixels[196 * 320 + 316], 9); // the box, left of the slanted first row
    }
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(screen()[i], 0x55) << i;
    lib_close();
}

// Without a usable map, or for colours the map does not cover, blended text draws plainly.
TEST_F(TextPrint, BlendWithoutAUsableMapDrawsUnblended) {
    const int16_t style = STYLE_BLEND | STYLE_BACKGROUND | STYLE_UNDERLINE | STYLE_BOLD;
    text_background_set(7);
    std::memset(screen(), 2, 64000);
    text_print(0, "DA", 10, 20, 6, static_cast<int16_t>(style & ~STYLE_BLEND));
    std::vector<uint8_t> plain(screen(), screen() + 64000);

    ASSERT_EQ(blender_create(1, 5, 5), 0); // covers neither 6 nor 7
    blender_set(1, 5, 2, 10);
    ASSERT_EQ(blender_create(3, 0, 255), 0);
    blender_free(3);
    for (int16_t map : {1, 2, 3, 0, 11, -5, 256 + 1}) {
        SCOPED_TRACE(map);
        std::memset(screen(), 2, 64000);
        text_blender_set(map);
        text_print(0, "DA", 10, 20, 6, style);
        EXPECT_EQ(std::memcmp(screen(), plain.data(), 64000), 0);
    }
}

TEST_F(TextPrint, HeightsOutsideOneToEightDrawWhatTheStoredRowsHold) {
    TestFont().height(12).install();
    text_print(0, "L", 10, 20, 3, STYLE_UNDERLINE);
    for (int y = 20; y <= 27; ++y) EXPECT_EQ(columns(y), std::vector<int>{10});
    EXPECT_EQ(columns(28), range(10, 17));
    EXPECT_EQ(pixels_set(), 16);
    text_style_set(STYLE_ITALIC);
    EXPECT_EQ(text_length("L"), 10);

    std::memset(screen(), 0, 64000);
    TestFont().height(0).install();
    text_background_set(9);
    text_print(0, "L", 10, 20, 3, STYLE_UNDERLINE | STYLE_BACKGROUND);
    EXPECT_EQ(columns(20), range(10, 17)); // the underline, on row y + 0
    EXPECT_EQ(pixels_set(), 8);
}

} // namespace
} // namespace korvex::test
