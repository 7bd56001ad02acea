// The header's one rule for null pointers, kept by every operation that takes one: a null name
// is a file that cannot be opened or created; a null buffer, block or output does nothing.
#include <functional>
#include <vector>

#include "support/fixture.h"

namespace korvex::test {

namespace {

// A copy of everything visible: 320 * 200 pixels and 256 colours of three bytes. The vectors get
// their full size here because now() lets the headless reads write straight into their storage.
struct Screen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000), palette = std::vector<uint8_t>(768);
    static Screen now() {
        Screen s;
        headless_screen_read(s.pixels.data());
        headless_palette_read(s.palette.data());
        return s;
    }
    // Compares both vectors byte by byte, so a changed palette entry counts as much as a changed
    // pixel.
    bool operator==(const Screen&) const = default;
};

} // namespace

TEST_F(Korvex, NullBuffersDoNothing) {
    ASSERT_EQ(lib_init(1, 0, 1), 0);
    vga_init();
    // Map 1 exists so that sprite_put_blended below, which names it, lacks nothing but its sprite.
    ASSERT_EQ(blender_create(1, 0, 255), 0);
    // A valid sprite of 2 by 2: the width in bits as a low-first word (16), the height as another
    // (2), then four pixels. It fills the other place in calls that take two sprites, so that just
    // one pointer is null.
    uint8_t block[4 + 4] = {2 * 8, 0, 2, 0, 1, 2, 3, 4};
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Operations with a result check it inside their own lambda; for the others the unchanged
    // screen after the call is the check.
    const Case cases[] = {
        {"lib_error_text", [] { lib_error_text(nullptr); }},
        {"record_sort", [] { record_sort(nullptr, 5, 4, 0); }},
        {"ems_area_get", [] { EXPECT_EQ(ems_area_get(nullptr, 0, 100), 0); }},
        {"ems_area_put", [] { EXPECT_EQ(ems_area_put(nullptr, 0, 100), 0); }},
        {"sprite_get", [] { sprite_get(0, 0, 0, 9, 9, nullptr); }},
        {"sprite_put", [] { sprite_put(0, 5, 5, nullptr); }},
        {"sprite_put_fast", [] { sprite_put_fast(0, 5, 5, nullptr); }},
        {"sprite_put_flipped", [] { sprite_put_flipped(0, 5, 5, nullptr, 3); }},
        {"sprite_put_silhouette", [] { sprite_put_silhouette(0, 5, 5, nullptr, 9); }},
        {"sprite_put_bitwise", [] { sprite_put_bitwise(0, 5, 5, nullptr, PUT_XOR); }},
        {"sprite_put_pattern", [] { sprite_put_pattern(0, 5, 5, nullptr, 0x55); }},
        {"sprite_put_into destination", [&] { sprite_put_into(nullptr, 0, 0, block); }},
        {"sprite_put_into source", [&] { sprite_put_into(block, 0, 0, nullptr); }},
        {"sprite_put_rotated", [] { sprite_put_rotated(0, 5, 5, nullptr, 30, 100); }},
        {"sprite_put_scaled", [] { sprite_put_scaled(0, 5, 5, nullptr, 20, 20); }},
        {"sprite_put_blended", [] { sprite_put_blended(0, 5, 5, nullptr, 1); }},
        {"sprite_collide", [&] { EXPECT_EQ(sprite_collide(0, 0, nullptr, 0, 0, block), 0); }},
        {"sprite_collide_layer", [] { EXPECT_EQ(sprite_collide_layer(0, 0, 0, nullptr), 0); }},
        {"palette_color_get", [] { palette_color_get(3, nullptr, nullptr, nullptr); }},
        {"palette_find_color_in", [] { EXPECT_EQ(palette_find_color_in(nullptr, 1, 2, 3), 0); }},
        {"palette_set", [] { palette_set(nullptr); }},
        {"palette_get", [] { palette_get(nullptr); }},
        {"palette_fade_to", [] { palette_fade_to(nullptr); }},
        {"palette_fade_step", [] { palette_fade_step(nullptr); }},
        {"text_print", [] { text_print(0, nullptr, 0, 0, 15, 0); }},
        {"text_texture_set", [] { text_texture_set(nullptr); }},
        {"font_set", [] { font_set(nullptr); }},
        {"text_length", [] { EXPECT_EQ(text_length(nullptr), 0); }},
        {"mouse_shape", [] { mouse_shape(0, 0, nullptr); }},
    };
    // Taken once, after the setup, and used for all cases. A call that alters the screen therefore
    // also makes the cases after it fail, so the first one reported is the one to look at.
    Screen before = Screen::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_TRUE(Screen::now() == before);
    }
    // One output given, the others null: the given one is written.
    int16_t green = -1;
    // This comes after the loop because it changes the palette, which would break the comparison
    // with the earlier snapshot. Green starts at -1, a value no colour has, so 20 can only come
    // from the call.
    palette_color_set(3, 10, 20, 30);
    palette_color_get(3, nullptr, &green, nullptr);
    EXPECT_EQ(green, 20);
    lib_close();
}

TEST_F(Korvex, NullNamesAreFilesThatCannotBeOpened) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    ASSERT_EQ(blender_create(1, 0, 255), 0);
    uint8_t palette[768] = {};
    // Both start at -1 so that the end of the test can tell that the failed image_load wrote
    // neither size.
    int16_t w = -1, h = -1;
    // Here result is what the operation returns and error is the code it leaves in the state. The
    // two are independent: a name that cannot be opened leaves 4 whether the operation returns 1
    // or 2, and one that cannot be created leaves 9.
    struct Case {
        const char* what;
        std::function<int16_t()> call;
        int16_t result;
        uint8_t error;
    };
    const Case cases[] = {
        {"image_load", [&] { return image_load(0, 0, 0, nullptr, palette, &w, &h); }, 1, 4},
        {"image_save", [&] { return image_save(0, 0, 0, 9, 9, nullptr, palette, IMAGE_BMP); }, 1,
         9},
        {"font_load", [] { return font_load(nullptr); }, 1, 4},
        {"blender_load", [] { return blender_load(1, nullptr); }, 2, 4},
        {"blender_save", [] { return blender_save(1, nullptr); }, 2, 9},
        {"image_survey",
         [] { return image_survey(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, 1, 4},
        {"fli_play", [] { return fli_play(nullptr, 0, 0, 0); }, 2, 4},
        {"fli_open", [] { return fli_open(nullptr, nullptr, nullptr); }, 2, 4},
        {"datafile_open", [] { return datafile_open(nullptr, "KEY"); }, 1, 4},
        // The disk operations set no error code: their own failure only.
        {"dir_change", [] { return dir_change(nullptr); }, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each call, since neighbouring cases expect the same code: the 4 left by
        // image_survey would otherwise satisfy fli_play even if it set nothing. It also lets
        // dir_change show that it leaves the code alone.
        state.core.error_code = 0;
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(state.core.error_code, c.error);
        // The failure must also clean up after itself: no file stays open and the critical guard
        // is not left armed for the next case.
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_FALSE(headless_critical_guard_armed());
    }
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    // A null pattern is a listing of nothing: the empty name, and the listing open before it is
    // not disturbed for a null result buffer.
    char name[260] = "x";
    // The buffer holds "x" beforehand, so an empty string here means the call really wrote the
    // terminator.
    dir_list(nullptr, 0x20, name);
    EXPECT_STREQ(name, "");
    dir_list("*.*", 0x10, nullptr);
    dir_get(nullptr);
    // Neither the listing without a pattern nor the one without a result buffer may leave a search
    // open behind it.
    EXPECT_EQ(headless_long_searches_open(), 0u);
    lib_close();
}

// The environment given as a null block: nothing set, the one before stays.
TEST_F(Korvex, ANullEnvironmentBlockSetsNothing) {
    // Each entry ends in a zero, and the literal's own terminator supplies the second zero that
    // closes the block; sizeof counts it too.
    static const char block[] = "BLASTER=A220 I5 D1\0KEY=value\0";
    headless_environment_set(block, sizeof block);
    // Tried with a size of 1 and of 0, since a null block must be ignored whatever length comes
    // with it.
    headless_environment_set(nullptr, 1);
    headless_environment_set(nullptr, 0);
    ASSERT_NE(platform::machine().dos.environment_value("KEY"), nullptr);
    EXPECT_STREQ(platform::machine().dos.environment_value("KEY"), "value");
}

} // namespace korvex::test
