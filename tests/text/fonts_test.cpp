// The font record: the built-in font, fonts from memory and from font files, text widths.
#include <cstring>
#include <vector>

#include "korvex/korvex.hpp"
#include "lib/core/errors.h"
#include "platform/devices/vga.h"
#include "support/fixture.h"
#include "support/scratch_dir.h"
#include "text/text_font.h"

namespace korvex::test {
namespace {

using Fonts = Korvex;

// A copy, not a view, so a snapshot taken before a call still holds the old bytes afterwards. The
// tests rely on the layout of the record: 256 glyphs of 8 bytes (0 to 2047), 256 widths from byte
// 2048, then the height at 2304.
std::vector<uint8_t> record() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&state.font);
    return {bytes, bytes + FONT_RECORD_SIZE};
}

// A font file whose byte i is i * 13 + 1, made `size` bytes long.
std::vector<uint8_t> font_file(size_t size) {
    std::vector<uint8_t> bytes(size);
    // The cast wraps at 256: byte 19 is 248 and byte 20 is 261 - 256 = 5. As 13 is odd, the values
    // repeat only after 256 bytes, so a copy shifted by a few bytes shows up.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

TEST_F(Fonts, BeforeStartTheWidthsAndHeightAreEightAndTheGlyphsBlank) {
    std::vector<uint8_t> expected(FONT_RECORD_SIZE, 8);
    std::fill(expected.begin(), expected.begin() + 2048, 0);
    EXPECT_EQ(record(), expected);
}

TEST_F(Fonts, BuiltinInstallsThePlatformSetAndClearsTheStyle) {
    TestFont font;
    // Width and height are moved off 8 first, so the comparison fails if font_builtin replaces the
    // glyphs alone.
    font.width('A', 3).height(5).install();
    text_style_set(STYLE_BOLD | STYLE_ITALIC);
    font_builtin();
    std::vector<uint8_t> expected(platform::vga_font8x8(), platform::vga_font8x8() + 2048);
    // The 2048 glyph bytes grow to a whole record; the added widths and height are all 8.
    expected.resize(FONT_RECORD_SIZE, 8);
    EXPECT_EQ(record(), expected);
    EXPECT_EQ(state.text.text_style, 0);
    EXPECT_EQ(text_length("ABC"), 24);

    // Start-up installs the same font and leaves the style alone.
    font.install();
    text_style_set(STYLE_UNDERLINE);
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(record(), expected);
    EXPECT_EQ(state.text.text_style, STYLE_UNDERLINE);
    lib_close();
}

TEST_F(Fonts, SetCopiesTheWholeRecord) {
    // The ten bytes past the record show that the source may be longer: only its first
    // FONT_RECORD_SIZE bytes count.
    std::vector<uint8_t> bytes = font_file(FONT_RECORD_SIZE + 10);
    ::font_set(bytes.data());
    EXPECT_EQ(record(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + FONT_RECORD_SIZE));
    ::font_set(nullptr);
    // A null pointer leaves the font set before it in place.
    EXPECT_EQ(record(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + FONT_RECORD_SIZE));
}

TEST_F(Fonts, LoadReadsTheRecordAndLeavesTheErrorCodeOnSuccess) {
    ScratchDir dir;
    struct Case {
        size_t size;
        size_t replaced; // bytes of the record the file gives
    };
    // In order: an exact file, one whose surplus is ignored, one ending inside the glyphs, one
    // with all glyphs and seven widths, and an empty one. A short file is no error; it replaces
    // only the bytes it has.
    for (Case c : {Case{FONT_RECORD_SIZE, FONT_RECORD_SIZE}, Case{3000, FONT_RECORD_SIZE},
                   Case{100, 100}, Case{2048 + 7, 2048 + 7}, Case{0, 0}}) {
        SCOPED_TRACE(c.size);
        // Reset for each case, or the bytes a short file leaves alone would come from the previous
        // case.
        font_builtin();
        std::vector<uint8_t> before = record();
        std::vector<uint8_t> bytes = font_file(c.size);
        std::string at = dir.write("font.fnt", bytes);
        EXPECT_EQ(font_load(at.c_str()), 0);
        std::vector<uint8_t> expected = before;
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(c.replaced), expected.begin());
        EXPECT_EQ(record(), expected);
        EXPECT_EQ(state.core.error_code, err::success);
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
    }
}

TEST_F(Fonts, LoadFailures) {
    ScratchDir dir;
    font_builtin();
    std::vector<uint8_t> builtin = record();
    EXPECT_EQ(font_load(dir.path("missing.fnt").c_str()), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Unable to open file");
    EXPECT_EQ(record(), builtin);

    std::vector<uint8_t> bytes = font_file(FONT_RECORD_SIZE);
    std::string at = dir.write("font.fnt", bytes);
    headless_dos_fault(2, 1); // the glyph read fails
    EXPECT_EQ(font_load(at.c_str()), 2);
    EXPECT_EQ(korvex::lib_error_text(), "General file reading error");
    EXPECT_EQ(record(), builtin);
    EXPECT_EQ(headless_files_open(), 0u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);

    headless_dos_fault(2, 2); // the widths and height read fails: the glyphs are new already
    EXPECT_EQ(font_load(at.c_str()), 2);
    // A failure in the second read is not rolled back: the record then holds the file's glyphs
    // with the built-in widths and height.
    std::vector<uint8_t> expected = builtin;
    std::copy(bytes.begin(), bytes.begin() + 2048, expected.begin());
    EXPECT_EQ(record(), expected);
    EXPECT_EQ(headless_files_open(), 0u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    EXPECT_EQ(headless_critical_prompts(), 0u);
}

TEST_F(Fonts, TextLengthFollowsWidthsStyleAndSpacing) {
    struct Case {
        const char* text;
        uint8_t style;
        int16_t spacing;
        int16_t length;
    };
    TestFont font;
    font.width(' ', 4).width('W', 0).width('Z', 255).install();
    // Each character adds its width, the spacing and 1 if bold; italic adds a quarter of the
    // height once, unless the text is empty. "ABC" in bold is 3 * (8 + 1) = 27, in italic 24 + 2 =
    // 26, and "AB" at spacing -10 is 16 - 20 = -4.
    for (Case c : {Case{"ABC", 0, 0, 24}, Case{"ABC", STYLE_BOLD, 0, 27}, Case{"ABC", 0, 2, 30},
                   Case{"ABC", STYLE_ITALIC, 0, 26}, Case{"", STYLE_ITALIC, 0, 0},
                   Case{"", STYLE_BOLD, 9, 0}, Case{"A B", 0, 0, 20}, Case{"AB", 0, -10, -4},
                   Case{"WW", STYLE_BOLD, 0, 2}, Case{"ZZ", 0, 0, 510}, Case{"A", 0xFF, 0, 11}}) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.text << "\" " << int{c.style} << " " << c.spacing);
        text_style_set(c.style);
        text_spacing_set(c.spacing);
        EXPECT_EQ(text_length(c.text), c.length);
    }
    // Null measures as empty text, even with the italic bit still set by the last case.
    EXPECT_EQ(::text_length(nullptr), 0);
    // Widths far past 16 bits (and past an int: 70,000 x 32,767) are counted in 64 bits and
    // answer the nearest 16-bit value.
    std::string long_text(70'000, 'A');
    text_style_set(0);
    // "AB" at 32767 is 2 * (8 + 32767) = 65,550, cut to 32,767. The long text reaches 70,000 *
    // 32,775 = 2,294,250,000, more than a 32-bit int holds.
    for (auto [text, spacing, length] : {std::tuple{"AB", 32767, 32767},
                                         {"AB", -32768, -32768},
                                         {long_text.c_str(), 32767, 32767},
                                         {long_text.c_str(), -32768, -32768}}) {
        text_spacing_set(static_cast<int16_t>(spacing));
        EXPECT_EQ(::text_length(text), length) << spacing;
    }
    font.height(6).install();
    text_style_set(STYLE_ITALIC);
    text_spacing_set(0);
    // The italic extra rounds down: 6 / 4 = 1, so 8 + 1 = 9.
    EXPECT_EQ(text_length("A"), 9);
}

} // namespace
} // namespace korvex::test
