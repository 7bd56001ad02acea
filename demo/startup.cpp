// Start-up: tables and pools, the library with its two layers, the mode, the sprite sheet and
// its palette, the nine sprites, the help text on the background layer, the keyboard handler.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo/aim.h"
#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "demo/sprite_sheet_places.h"
#include "korvex/korvex.hpp"
#include "korvex/machine_controls.h"
#include "korvex/window.h"

namespace demo {

DemoState game;

namespace {

uint16_t sprite_buffers[SPRITE_COUNT][SPRITE_BUFFER_WORDS];

void print_library_message() {
    std::printf("%s\n", korvex::lib_error_text().c_str());
}

constexpr const char* HELP[5] = {
    "1-9 key    : bullet patterns", "0 key      : homing laser(1 at a time)",
    "Ctrl       : fire!          ", "Cursor Key : move ship      ",
    "Esc        : quit           ",
};

// The first sprite sheet found in the places of sprite_sheet_folders(), onto layer 2; on
// failure the start-up's message, and on stderr where it looked or why the file was refused.
bool sprite_sheet_load() {
    namespace fs = std::filesystem;
    std::string looked;
    for (const std::string& folder : sprite_sheet_folders()) {
        std::string path =
            folder.empty() ? SPRITE_SHEET : (fs::path(folder) / SPRITE_SHEET).string();
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            looked += (looked.empty() ? "" : ", ") + folder_shown(folder);
            continue;
        }
        int16_t width = 0, height = 0;
        if (image_load(2, 0, 0, path.c_str(), palette_buffer, &width, &height) == 0) return true;
        std::printf("Error loading sprite.bmp, program aborted\n");
        std::fflush(stdout);
        std::fprintf(stderr, "korvex-demo: %s: %s\n", path.c_str(),
                     korvex::lib_error_text().c_str());
        return false;
    }
    std::printf("Error loading sprite.bmp, program aborted\n");
    std::fflush(stdout);
    std::fprintf(stderr, "korvex-demo: no %s in %s\n", SPRITE_SHEET, looked.c_str());
    return false;
}

} // namespace

uint8_t* sprites[SPRITE_COUNT];
uint8_t palette_buffer[768];

void demo_startup() {
    for (int k = 0; k < SPRITE_COUNT; ++k)
        sprites[k] = reinterpret_cast<uint8_t*>(sprite_buffers[k]);
    direction_tables_fill();
    pools_reset();

    if (lib_init(2, 0, 0) != 0) {
        lib_close();
        print_library_message();
        std::exit(1);
    }
    // Without a display there is nothing to see: say how to get one, or how to run without.
    char why[128];
    if (!window_present(why, sizeof why) && !headless_backend_active()) {
        std::fprintf(stderr,
                     "korvex-demo: no window (%s): set DISPLAY to show one, or "
                     "KORVEX_PLATFORM=headless to run without\n",
                     why);
        lib_close();
        std::exit(1);
    }
    vga_init();
    if (!sprite_sheet_load()) {
        lib_close();
        std::exit(1);
    }
    palette_set(palette_buffer);
    game.text_colour = palette_find_color(63, 63, 63);
    for (int k = 0; k < SPRITE_COUNT; ++k) {
        int16_t x = static_cast<int16_t>(17 * k + 1);
        sprite_get(2, x, 1, static_cast<int16_t>(x + 15), 16, sprites[k]);
    }
    layer_clear(2);
    for (int line = 0; line < 5; ++line)
        text_print(2, HELP[line], 10, static_cast<int16_t>(8 * line), game.text_colour, STYLE_KEEP);
    keyboard_install();
}

} // namespace demo
