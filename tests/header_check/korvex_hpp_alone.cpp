// The call layer's header alone in a program, every form used once: built with warnings as
// errors by each compiler of the machine (tests/CMakeLists.txt).
#include "korvex/korvex.hpp"

int main() {
    // The palette starts empty and serves as output for some calls and input for others, while
    // font and masks get their full size up front, 64 zero bytes for masks.
    std::string palette, font(FONT_RECORD_SIZE, '\0'), masks(64, '\0');
    int16_t width = 0, height = 0;
    // Results are added into one sum so that none is left unused, which a compiler could warn
    // about and so fail the build.
    int used = korvex::lib_error_text().size() + korvex::lib_id().size();
    used += korvex::image_load(1, 0, 0, "a.bmp", palette, width, height);
    used += korvex::image_save(1, 0, 0, 9, 9, "a.pcx", palette, IMAGE_PCX);
    used += korvex::palette_find_color_in(palette, 63, 63, 63);
    korvex::palette_set(palette);
    korvex::palette_get(palette);
    korvex::palette_fade_to(palette);
    korvex::palette_fade_step(palette);
    used += korvex::text_length("text") + korvex::font_load("a.fnt");
    korvex::font_set(font);
    korvex::text_print(0, "text", 0, 0, 15);
    korvex::text_print_styled(0, "text", 0, 0, 15, STYLE_BOLD);
    used += korvex::blender_load(1, "a.bmap") + korvex::blender_save(1, "a.bmap");
    used += static_cast<int>(korvex::key_read().size());
    korvex::mouse_shape(0, 0, masks);
    used += static_cast<int>(korvex::dir_list("*.*", ATTR_DIRECTORY).size());
    used += static_cast<int>(korvex::drive_get().size() + korvex::dir_get().size());
    korvex::drive_set("c:");
    used += korvex::dir_change("..");
    // The exit status depends on the sum, which keeps it in use; it is 0 unless the sum happens to
    // be 12345.
    return used == 12345;
}
