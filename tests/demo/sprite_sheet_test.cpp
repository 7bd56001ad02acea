// The sprite sheet's text form: the committed art keeps the layout and colours the demo relies
// on, and the reader places cells exactly and names the line of every slip.
#include <gtest/gtest.h>

#include <string>

#include "demo/assets/sprite_sheet_source.h"
#include "support/fixture.h"

#include <cstring>

using demo::assets::CELL_COUNT;
using demo::assets::CELL_SIZE;
using demo::assets::SHEET_HEIGHT;
using demo::assets::SHEET_WIDTH;
using demo::assets::SpriteSheet;

namespace {

// The demo's text colour search: an entry wins when it is at least as close in every channel,
// later entries winning ties.
int nearest_to_white(const SpriteSheet& sheet) {
    int choice = 0, best[3] = {64, 64, 64};
    for (int i = 0; i < 256; ++i) {
        int d[3];
        for (int c = 0; c < 3; ++c) d[c] = 63 - sheet.palette[3 * i + c];
        if (d[0] <= best[0] && d[1] <= best[1] && d[2] <= best[2]) {
            choice = i;
            for (int c = 0; c < 3; ++c) best[c] = d[c];
        }
    }
    return choice;
}

int cell_pixels(const SpriteSheet& sheet, int k, int row_from = 0, int row_to = CELL_SIZE - 1) {
    int n = 0;
    for (int y = row_from; y <= row_to; ++y)
        for (int x = 0; x < CELL_SIZE; ++x) n += sheet.cell_pixel(k, x, y) != 0;
    return n;
}

// A sheet text with this palette and these cells; by default nine cells of 'x' marks.
std::string source(const std::string& palette, const std::string& cells = "") {
    std::string text = "palette\n" + palette;
    if (!cells.empty()) return text + cells;
    for (int k = 0; k < CELL_COUNT; ++k) {
        text += "cell " + std::to_string(k) + " test\n";
        for (int y = 0; y < CELL_SIZE; ++y) text += "x...............\n";
    }
    return text;
}

} // namespace

TEST(SpriteSheetArt, KeepsTheLayoutAndColoursTheDemoUses) {
    SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(demo::assets::sprite_sheet_read(KORVEX_SPRITE_SHEET_SOURCE, sheet, error)) << error;

    for (int k = 0; k < CELL_COUNT; ++k) EXPECT_FALSE(sheet.names[k].empty()) << "cell " << k;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(sheet.palette[c], 0) << "entry 0 is black";
    EXPECT_GT(sheet.palette[3] + sheet.palette[4] + sheet.palette[5], 0) << "aiming line";
    int white = nearest_to_white(sheet);
    EXPECT_EQ(sheet.palette[3 * white], 63);
    EXPECT_EQ(sheet.palette[3 * white + 1], 63);
    EXPECT_EQ(sheet.palette[3 * white + 2], 63);

    // Turret, ship, missile, joint, bullet and beam are drawn: none may be empty.
    for (int k : {0, 1, 3, 4, 5, 6}) EXPECT_GT(cell_pixels(sheet, k), 0) << "cell " << k;
    // The long laser lays beam segments end to end about 10 pixels apart: they must span the
    // whole cell height to join.
    EXPECT_GT(cell_pixels(sheet, 6, 0, 0), 0);
    EXPECT_GT(cell_pixels(sheet, 6, 15, 15), 0);
}

TEST(SpriteSheetReader, PlacesCellsOnTheGappedGrid) {
    // Cell k marks its top row at column k and its bottom-right corner; written last to first.
    std::string cells;
    for (int k = CELL_COUNT - 1; k >= 0; --k) {
        cells += "cell " + std::to_string(k) + " marks of " + std::to_string(k) + "\n";
        for (int y = 0; y < CELL_SIZE; ++y) {
            std::string r(CELL_SIZE, '.');
            if (y == 0) r[k] = 'a';
            if (y == 15) r[15] = 'b';
            cells += r + "\n";
        }
    }
    SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(demo::assets::sprite_sheet_parse(
        source("0 . 0 0 0\n7 a 1 2 3\n200 b 63 0 9\n", cells), "t", sheet, error))
        << error;

    EXPECT_EQ(sheet.names[4], "marks of 4");
    EXPECT_EQ(sheet.palette[7 * 3 + 2], 3);
    EXPECT_EQ(sheet.palette[200 * 3], 63);
    EXPECT_EQ(sheet.palette[100 * 3], 0) << "entries not listed are black";
    int marks = 0;
    for (int y = 0; y < SHEET_HEIGHT; ++y)
        for (int x = 0; x < SHEET_WIDTH; ++x) {
            uint8_t p = sheet.pixel(x, y);
            if (p == 0) continue;
            ++marks;
            ASSERT_TRUE(y >= 1 && x % 17 != 0) << "pixel in row 0 or a gap at " << x;
            int k = (x - 1) / 17, cx = (x - 1) % 17, cy = y - 1;
            if (cy == 0) {
                EXPECT_EQ(cx, k);
                EXPECT_EQ(p, 7);
            } else {
                EXPECT_TRUE(cx == 15 && cy == 15) << "cell " << k << " at " << cx << "," << cy;
                EXPECT_EQ(p, 200);
            }
        }
    EXPECT_EQ(marks, CELL_COUNT * 2);
}

TEST(SpriteSheetReader, NamesTheLineOfEverySlip) {
    const std::string ok = "0 . 0 0 0\n1 x 63 63 0\n";
    auto row = [](const std::string& r) {
        std::string c = "cell 0 t\n";
        for (int y = 0; y < CELL_SIZE; ++y) c += y == 2 ? r + "\n" : "................\n";
        return c;
    };
    struct Case {
        std::string text, expect;
    } cases[] = {
        {source("1 x 64 0 0\n"), "t:2: red, green and blue must each be 0 to 63"},
        {source("256 x 1 1 1\n"), "t:2: palette index must be 0 to 255"},
        {source("1 x 1 1\n"), "t:2: a palette entry is"},
        {source("1 xy 1 1 1\n"), "t:2: palette character must be"},
        {source("1 . 1 1 1\n"), "t:2: entry 0 is written '.'"},
        {source("0 z 1 1 1\n"), "t:2: entry 0 is written '.'"},
        {source("1 x 1 1 1\n2 x 0 0 0\n"), "t:3: character 'x' given twice"},
        {source("1 x 1 1 1\n1 y 0 0 0\n"), "t:3: palette entry 1 given twice"},
        {source(ok, row("................!")), "t:7: row 2 of cell 0 has 17 characters"},
        {source(ok, row("......q.........")), "t:7: row 2 of cell 0: 'q' is not in"},
        {source(ok, "cell 9 t\n"), "t:4: a cell header is"},
        {source(ok, "cell 3\n"), "t:4: a cell header is"},
        {source(ok, row("................") + "cell 0 again\n"), "t:21: cell 0 given twice"},
        {source(ok, "cell 2 t\n................\n"), "t:4: cell 2 has 1 rows, needs 16"},
        {source(ok, row("................")), "t: missing cell(s) 1, 2, 3, 4, 5, 6, 7, 8"},
        {source(ok, "palette\n"), "t:4: a second palette section"},
        {"cell 0 t\n", "t:1: the palette section must come before the cells"},
        {"# only a note\n\n", "t: no palette section"},
        {"sheet\n", "t:1: expected 'palette' or 'cell <number> <name>'"},
    };
    for (const Case& c : cases) {
        SpriteSheet sheet;
        std::string error;
        EXPECT_FALSE(demo::assets::sprite_sheet_parse(c.text, "t", sheet, error)) << c.expect;
        EXPECT_EQ(error.substr(0, c.expect.size()), c.expect) << c.text;
    }

    std::string error;
    SpriteSheet sheet;
    EXPECT_FALSE(demo::assets::sprite_sheet_read("/nonexistent/sheet.txt", sheet, error));
    EXPECT_EQ(error, "/nonexistent/sheet.txt: cannot be read");
}

namespace korvex::test {

// The committed sprite.bmp is what the builder makes from the committed source, and the demo
// reads back exactly the sheet's pixels and palette from it.
TEST_F(Korvex, CommittedSpriteSheetMatchesItsSource) {
    demo::assets::SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(demo::assets::sprite_sheet_read(KORVEX_SPRITE_SHEET_SOURCE, sheet, error)) << error;
    ASSERT_EQ(lib_init(2, 0, 0), 0);

    uint8_t palette[768] = {};
    int16_t width = 0, height = 0;
    ASSERT_EQ(image_load(2, 0, 0, KORVEX_DEMO_DIR "/sprite.bmp", palette, &width, &height), 0);
    EXPECT_EQ(width, demo::assets::SHEET_WIDTH);
    EXPECT_EQ(height, demo::assets::SHEET_HEIGHT);
    EXPECT_EQ(std::memcmp(palette, sheet.palette.data(), 768), 0);
    const uint8_t* layer = layer_map(2);
    for (int y = 0; y < demo::assets::SHEET_HEIGHT; ++y)
        ASSERT_EQ(std::memcmp(layer + 320 * y, &sheet.pixels[y * demo::assets::SHEET_WIDTH],
                              demo::assets::SHEET_WIDTH),
                  0)
            << "row " << y << ": rebuild demo/sprite.bmp with ninja sprite-sheet";
}

} // namespace korvex::test
