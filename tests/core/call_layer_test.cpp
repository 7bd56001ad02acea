// The std::string forms of the operations that take or return texts.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "korvex/korvex.hpp"
#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace korvex::test {

// Checks the forms in korvex:: that take or return std::string, comparing them with the global
// functions, with the library's state or with a file round trip. The first test starts the library
// itself, while the CallLayer tests start with two layers and a temporary directory, which
// TearDown removes after closing the library. Palettes, masks and fonts travel as raw bytes in
// strings, so zero bytes inside them count as data, whereas in names a zero ends the text.
TEST_F(Korvex, CallLayerTexts) {
    EXPECT_EQ(korvex::lib_error_text(), "Operation successful");
    headless_ems_set(0, 0);
    // A layer has to be asked for here: with nothing to reserve, the start succeeds even without a
    // driver.
    ASSERT_EQ(lib_init(1, 0, 0), 2);
    EXPECT_EQ(korvex::lib_error_text(), "No EMM driver detected");
    state.core.error_code = 21;
    EXPECT_EQ(korvex::lib_error_text(), "Can't open two FLI files at once");
    EXPECT_EQ(korvex::lib_id().substr(0, 12), "Korvex v1.61");

    // Zero layers need no expanded memory, so this start works although the driver is still
    // absent.
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    keyboard_install();
    EXPECT_EQ(korvex::key_read(), "");
    headless_key_tap(0x1E, 0);
    key_down(0);
    EXPECT_EQ(korvex::key_read(), "a");
}

class CallLayer : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        dir_ = unique_temp_dir("korvex-call");
        ASSERT_EQ(lib_init(2, 0, 0), 0);
    }
    void TearDown() override {
        lib_close();
        remove_tree(dir_);
    }
    std::string dir_;
};

TEST_F(CallLayer, PicturesFillThePaletteTextAndTheVariables) {
    std::string colours(768, '\0');
    // Values stay within 0 to 63, the range of a VGA colour component, so the palette can come
    // back from the file unchanged.
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<char>(i % 64);
    // Both corners are included: columns 0 to 11 and rows 0 to 6 give the 12 by 7 picture expected
    // below.
    box_fill(1, 0, 0, 11, 6, 9);
    ASSERT_EQ(korvex::image_save(1, 0, 0, 11, 6, dir_ + "/p.pcx", colours, IMAGE_PCX), 0);
    // Starts at the wrong length to show that image_load resizes the text to the full 768 bytes.
    std::string palette = "short";
    int16_t width = 0, height = 0;
    ASSERT_EQ(korvex::image_load(2, 0, 0, dir_ + "/p.pcx", palette, width, height), 0);
    EXPECT_EQ(palette, colours);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(pixel_get(2, 11, 6), 9);
    EXPECT_EQ(korvex::image_load(2, 0, 0, dir_ + "/missing.pcx", palette, width, height), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Unable to open file");
}

TEST_F(CallLayer, NamesAreCutAtAZeroByte) {
    std::string palette(768, '\0');
    std::string name = dir_ + "/cut.pcx";
    // The explicit length of 5 keeps the leading zero, which a plain literal would treat as its
    // end. The file must then appear as cut.pcx, without the .bmp part.
    std::string with_zero = name + std::string("\0.bmp", 5);
    ASSERT_EQ(korvex::image_save(1, 0, 0, 3, 3, with_zero, palette, IMAGE_PCX), 0);
    EXPECT_TRUE(std::filesystem::exists(name));
    std::filesystem::create_directory(dir_ + "/sub");
    // Four bytes of /sub, the zero and eight bytes of /missing make 13. The call succeeds only if
    // the name is cut at the zero.
    EXPECT_EQ(korvex::dir_change(dir_ + std::string("/sub\0/missing", 13)), 0);
    EXPECT_EQ(korvex::dir_get().substr(korvex::dir_get().size() - 4), "\\sub");
    EXPECT_EQ(korvex::dir_list(std::string("*.*\0.zzz", 8), ATTR_DIRECTORY), ".");
}

TEST_F(CallLayer, Drives) {
    korvex::drive_set("a:");
    // The global form returns the letter's character code, 65 for A, where the std::string form
    // returns the letter itself.
    EXPECT_EQ(::drive_get(), 65);
    korvex::drive_set("c:");
    EXPECT_EQ(::drive_get(), 67);
    EXPECT_EQ(korvex::drive_get(), "C");
    // An empty text names no drive, so the current one stays.
    korvex::drive_set("");
    EXPECT_EQ(korvex::drive_get(), "C");
    ASSERT_EQ(korvex::dir_change(dir_), 0);
    // No leading backslash, nor the host's drive ("C:/...") where it has drive letters.
    std::string dos_form = dir_.substr(dir_.size() > 2 && dir_[1] == ':' ? 3 : 1);
    // For example, /tmp/abc is compared as tmp\abc.
    std::replace(dos_form.begin(), dos_form.end(), '/', '\\');
    EXPECT_EQ(korvex::dir_get(), dos_form);
    EXPECT_EQ(korvex::dir_list("*.nothing", ATTR_ARCHIVE), "");
    EXPECT_EQ(korvex::dir_change(dir_ + "/missing"), -1);
    // A failed directory change shows only in its return value; the error code is left as it was.
    EXPECT_EQ(korvex::lib_error_text(), "Operation successful");
}

TEST_F(CallLayer, DataTextsAreReadInFullOrPaddedWithZeros) {
    std::string palette(768, '\0');
    // Each colour takes three bytes, so byte 15 is the red part of colour 5, the index the search
    // must return.
    palette[3 * 5] = 63;
    korvex::palette_set(palette);
    EXPECT_EQ(korvex::palette_find_color_in(palette, 63, 0, 0), 5);
    std::string read;
    korvex::palette_get(read);
    EXPECT_EQ(read, palette);
    // A short text: the rest reads as zeros, nothing past it.
    korvex::palette_set(std::string("\x3f\x3f\x3f", 3));
    korvex::palette_get(read);
    EXPECT_EQ(read, std::string("\x3f\x3f\x3f", 3) + std::string(765, '\0'));
    // Colour 0 is white after the short text and black in the palette passed here, so one step
    // takes its red from 63 to 62.
    korvex::palette_fade_step(palette);
    korvex::palette_get(read);
    EXPECT_EQ(read[0], 62);

    std::string masks(64, '\0');
    // Marking the first and last bytes shows that all 64 are passed on.
    masks[0] = 0x12, masks[63] = 0x34;
    korvex::mouse_shape(3, 4, masks);
    HeadlessMouseState mouse;
    headless_mouse_read(&mouse);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mouse.masks), 64), masks);

    std::string font(FONT_RECORD_SIZE, '\0');
    // The character widths follow 2048 bytes of glyphs, so this makes A five pixels wide and AA
    // ten.
    font[2048 + 'A'] = 5;
    font[FONT_RECORD_SIZE - 1] = 8;
    korvex::font_set(font);
    EXPECT_EQ(korvex::text_length("AA"), ::text_length("AA"));
    EXPECT_EQ(korvex::text_length("AA"), 10);
}

TEST_F(CallLayer, TextPrintKeepsTheStyleAndTheStyledFormSetsItForOneCall) {
    std::vector<uint8_t> ours(64000), theirs(64000);
    auto draw = [](int16_t layer, bool call_layer) {
        // Clearing the layer and setting the style again gives both runs the same start, so styles
        // left by the first cannot affect the second.
        layer_clear(layer);
        text_style_set(STYLE_UNDERLINE);
        if (call_layer) {
            korvex::text_print(layer, "Hi", 10, 10, 15);
            korvex::text_print_styled(layer, "Hi", 10, 30, 15, STYLE_BOLD);
        } else {
            ::text_print(layer, "Hi", 10, 10, 15, STYLE_KEEP);
            ::text_print(layer, "Hi", 10, 30, 15, STYLE_BOLD);
        }
    };
    draw(1, true);
    // Both runs draw on layer 1, so the first picture is copied out before the second run clears
    // it.
    std::memcpy(ours.data(), layer_map(1), 64000);
    draw(1, false);
    std::memcpy(theirs.data(), layer_map(1), 64000);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(pixel_get(1, 10, 18), 15); // underlined: the style was kept
}

TEST_F(CallLayer, BlenderFiles) {
    ASSERT_EQ(blender_create(1, 10, 11), 0);
    blender_set(1, 10, 3, 77);
    ASSERT_EQ(korvex::blender_save(1, dir_ + "/m.bmap"), 0);
    // The entry is zeroed after saving, so the 77 read back can only come from the file.
    blender_set(1, 10, 3, 0);
    ASSERT_EQ(korvex::blender_load(1, dir_ + "/m.bmap"), 0);
    EXPECT_EQ(blender_get(1, 10, 3), 77);
    EXPECT_EQ(korvex::font_load(dir_ + "/missing.fnt"), 1);
}

} // namespace korvex::test
