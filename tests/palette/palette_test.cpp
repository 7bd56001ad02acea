/*
 * Exercises the palette calls by writing colours through the library and reading back what the
 * headless display holds, so most results are judged by what is shown and not by the library's own
 * getter. A palette is 768 bytes, three per entry, and the registers keep six bits of a channel.
 * Fades are also measured by counting the retraces that begin while the call runs. The calls act
 * on one shared set of registers, so a test loads a known palette before it fades, rotates or
 * searches.
 */
#include <array>
#include <vector>

#include "support/fixture.h"

namespace korvex::test {

using Palette = std::array<uint8_t, 768>;

class PaletteTest : public Korvex {
  protected:
    static Palette filled(uint8_t value) {
        Palette p;
        p.fill(value);
        return p;
    }
    static Palette display() {
        Palette p;
        headless_palette_read(p.data());
        return p;
    }
    // Entry i starts at byte 3 * i: entry 17 fills bytes 51 to 53. Nothing checks i, so it must
    // stay within 0..255.
    static void entry(Palette& p, int i, uint8_t r, uint8_t g, uint8_t b) {
        p[3 * i] = r, p[3 * i + 1] = g, p[3 * i + 2] = b;
    }
    // Retraces begun while f ran.
    template <typename F> static uint32_t retraces(F f) {
        uint32_t before = headless_retrace_count();
        f();
        return headless_retrace_count() - before;
    }
};

TEST_F(PaletteTest, SetAndGetRoundTripEveryValue) {
    Palette p;
    // 37 is odd and so shares no factor with 64: 64 bytes in a row take all the values 0..63, and
    // neighbouring channels differ, which makes a swapped or shifted byte visible.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 37) % 64);
    palette_set(p.data());
    // 0xFF cannot occur in p, so a byte the getter leaves unwritten fails the comparison.
    Palette back = filled(0xFF);
    palette_get(back.data());
    EXPECT_EQ(back, p);
    EXPECT_EQ(display(), p);
}

TEST_F(PaletteTest, SingleEntriesKeepSixBits) {
    // The blue value 63 + 5 is 68, of which six bits keep 68 - 64 = 4.
    palette_color_set(200, 1, 62, 63 + 5);
    palette_color_set(300, 7, 8, 9); // indices are 8-bit: entry 44
    int16_t r = -1, g = -1, b = -1;
    palette_color_get(200, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 62);
    EXPECT_EQ(b, 4);
    palette_color_get(44, &r, &g, &b);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(display()[3 * 199], 0); // its neighbours untouched (default palette black there)
}

TEST_F(PaletteTest, ClearSetsEveryValueToZero) {
    palette_set(filled(40).data());
    palette_clear();
    EXPECT_EQ(display(), filled(0));
}

// The search picks an entry only when it is at least as close in every channel; the display
// form reads the registers, the memory form the palette given. Both must agree.
TEST_F(PaletteTest, ColourSearch) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> entries; // index, r, g, b over a palette of 63s
        int16_t r, g, b;
        int16_t found;
    };
    // In the first case entry 0 is off by 10, 10, 10 and entry 1 by 0, 0, 11. The second has the
    // smaller sum, but 11 is more than 10 in blue, so entry 0 stays. Ties go to the later entry,
    // which is why a search for white among equal 63s ends at 255.
    const Case cases[] = {
        {"closer total but farther in blue", {{0, 10, 10, 10}, {1, 0, 0, 11}}, 0, 0, 0, 0},
        {"equal entries: the later wins", {{5, 20, 30, 40}, {9, 20, 30, 40}}, 20, 30, 40, 9},
        {"exact match later than a near one",
         {{3, 20, 30, 41}, {200, 20, 30, 40}},
         20,
         30,
         40,
         200},
        {"closer in every channel wins", {{1, 5, 5, 5}, {2, 1, 1, 1}}, 0, 0, 0, 2},
        {"white among 63s: the last entry", {}, 63, 63, 63, 255},
        {"nothing within 64: entry 0", {}, 200, 0, 0, 0},
        // |0 - (-32768)| wraps to -32768 in 16 bits, below every other distance; of the two entries
        // that reach it the later wins.
        {"16-bit wrap", {{7, 0, 0, 0}, {8, 0, 0, 0}}, -32768, -32768, -32768, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Palette p = filled(63);
        for (const auto& e : c.entries)
            entry(p, e[0], static_cast<uint8_t>(e[1]), static_cast<uint8_t>(e[2]),
                  static_cast<uint8_t>(e[3]));
        // The registers get the same palette that is passed in memory, so the two searches below
        // must give one answer.
        palette_set(p.data());
        EXPECT_EQ(palette_find_color(c.r, c.g, c.b), c.found);
        EXPECT_EQ(palette_find_color_in(p.data(), c.r, c.g, c.b), c.found);
    }
}

TEST_F(PaletteTest, FadeToAPaletteTakesTheLargestDistancePlusOneRetraces) {
    struct Case {
        const char* what;
        Palette from, to;
        uint32_t retraces;
    };
    Palette up_to_ten = filled(0);
    // The largest value of i % 11 is 10, so from black the fade has 10 units to go and takes 10 +
    // 1 = 11 retraces.
    for (int i = 0; i < 768; ++i) up_to_ten[i] = static_cast<uint8_t>(i % 11);
    const Case cases[] = {
        {"black to at most 10", filled(0), up_to_ten, 11},
        {"the full range", filled(63), filled(0), 64},
        {"already there", up_to_ten, up_to_ten, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        palette_set(c.from.data());
        EXPECT_EQ(retraces([&] { palette_fade_to(c.to.data()); }), c.retraces);
        EXPECT_EQ(display(), c.to);
    }
}

TEST_F(PaletteTest, FadeToAColour) {
    palette_set(filled(0).data());
    EXPECT_EQ(retraces([] { palette_fade_to_color(0, 0, 0); }), 1u);
    Palette p = filled(0);
    // Entry 17 has the longest way to go: red 50 to 10 is 40 units, while green needs 30 in all
    // entries. The slowest channel sets the length, 40 + 1 = 41.
    entry(p, 17, 50, 0, 20);
    palette_set(p.data());
    EXPECT_EQ(retraces([] { palette_fade_to_color(10, 30, 20); }), 41u); // 50 -> 10
    Palette want;
    for (int i = 0; i < 256; ++i) entry(want, i, 10, 30, 20);
    EXPECT_EQ(display(), want);
}

// Each pass begins at the start of a retrace, also when the fade is called during one.
TEST_F(PaletteTest, FadePassesStartAtRetraceStarts) {
    retrace_wait(1); // now at the start of a retrace, still inside it
    palette_set(filled(0).data());
    EXPECT_EQ(retraces([] { palette_fade_to_color(2, 2, 2); }), 3u);
    // A remainder of 0 puts the clock on a whole multiple of the retrace period, so the fade also
    // ended at the start of a retrace.
    EXPECT_EQ(headless_time_ns() % 14'268'123, 0u);
}

TEST_F(PaletteTest, FadeStepsMoveOneUnitAndDoNotWait) {
    Palette from = filled(30);
    // Entry 0 must rise in red, fall in green and stay in blue, so one step covers the three
    // directions: 0, 63, 30 becomes 1, 62, 30.
    entry(from, 0, 0, 63, 30);
    palette_set(from.data());
    Palette to = filled(30);
    entry(to, 0, 5, 60, 30);
    EXPECT_EQ(retraces([&] { palette_fade_step(to.data()); }), 0u);
    Palette want = from;
    entry(want, 0, 1, 62, 30);
    EXPECT_EQ(display(), want);

    // The second step goes on from the first: entry 0 moves to 2, 61, 30, and entry 1, still at
    // 30, 30, 30, moves to 31, 29, 30.
    EXPECT_EQ(retraces([] { palette_fade_color_step(31, 29, 30); }), 0u);
    Palette after = display();
    EXPECT_EQ(after[0], 2);
    EXPECT_EQ(after[1], 61);
    EXPECT_EQ(after[2], 30);
    EXPECT_EQ(after[3], 31);
    EXPECT_EQ(after[4], 29);
}

// Targets outside 0..63 cannot be matched by 6-bit registers; they count in the same 6 bits
// the registers keep, so the fade ends where palette_set would have put the display.
TEST_F(PaletteTest, FadesToValuesAbove63End) {
    Palette wild;
    for (int i = 0; i < 768; ++i) wild[i] = static_cast<uint8_t>(i % 256);
    palette_set(filled(0).data());
    uint32_t n = retraces([&] { palette_fade_to(wild.data()); });
    // In six bits two values differ by at most 63, so the fade needs no more than 63 + 1 retraces.
    EXPECT_LE(n, 64u);
    Palette set_directly;
    palette_set(wild.data());
    palette_get(set_directly.data());
    palette_set(filled(0).data());
    palette_fade_to(wild.data());
    EXPECT_EQ(display(), set_directly);

    // Six bits of 74 are 10, and both -1 and 255 leave 63.
    palette_fade_to_color(64 + 10, -1, 255);
    Palette want;
    for (int i = 0; i < 256; ++i) entry(want, i, 10, 63, 63);
    EXPECT_EQ(display(), want);
}

TEST_F(PaletteTest, Rotate) {
    struct Case {
        const char* what;
        int16_t first, last, direction;
        std::vector<int> order; // which original entry each of entries 0..5 shows afterwards
    };
    const Case cases[] = {
        {"up: the last wraps to the first", 1, 3, 0, {0, 3, 1, 2, 4, 5}},
        {"down: the first wraps to the last", 1, 3, 1, {0, 2, 3, 1, 4, 5}},
        {"any direction but 0 is down", 1, 3, -7, {0, 2, 3, 1, 4, 5}},
        {"one entry, up", 4, 4, 0, {0, 1, 2, 3, 4, 5}},
        {"one entry, down", 4, 4, 1, {0, 1, 2, 3, 4, 5}},
        {"first above last is left alone", 3, 1, 0, {0, 1, 2, 3, 4, 5}},
        {"indices are 8-bit", 256 + 1, 256 + 3, 0, {0, 3, 1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Palette p;
        // Red repeats after 64 entries but green counts those blocks, so no two entries are equal
        // and a misplaced one is noticed.
        for (int i = 0; i < 256; ++i)
            entry(p, i, static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 64),
                  static_cast<uint8_t>(63 - i % 64));
        palette_set(p.data());
        palette_rotate(c.first, c.last, c.direction);
        Palette after = display();
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(after[3 * i + k], p[3 * c.order[i] + k]) << "entry " << i;
        // Byte 18 is the first of entry 6: what lies beyond the table's six entries must not move.
        EXPECT_TRUE(std::equal(after.begin() + 18, after.end(), p.begin() + 18));
    }
}

TEST_F(PaletteTest, RotateTheWholePaletteBothWays) {
    Palette p;
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i % 64);
    palette_set(p.data());
    palette_rotate(0, 255, 0);
    Palette up = display();
    // Up moves entries one place on, so entry i shows the old i - 1; adding 255 instead keeps the
    // index positive, and entry 0 gets the old 255.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(up[3 * i + k], p[3 * ((i + 255) % 256) + k]);
    palette_rotate(0, 255, 1);
    EXPECT_EQ(display(), p);
}

TEST_F(PaletteTest, NoOperationTouchesTheErrorCode) {
    // A nonzero start shows a call that clears the code as well as one that sets another.
    state.core.error_code = 7;
    Palette p = filled(5);
    palette_set(p.data());
    palette_get(p.data());
    palette_fade_to(filled(6).data());
    palette_fade_to_color(1, 2, 3);
    palette_rotate(0, 10, 0);
    palette_clear();
    palette_find_color(1, 2, 3);
    EXPECT_EQ(state.core.error_code, 7);
}

} // namespace korvex::test
