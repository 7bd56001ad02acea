// korvex-sprite-sheet: builds the demo's sprite.bmp from its text form.
//
//   korvex-sprite-sheet SOURCE.txt OUTPUT.bmp
//
// The sheet is drawn on an expanded-memory layer and written by the library's own BMP writer,
// so the file is exactly what the library itself saves. Always runs headless: no window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/assets/sprite_sheet_source.h"
#include "korvex/korvex.hpp"
#include "platform/host/process.h"

namespace {

constexpr int16_t SHEET_LAYER = 1;
constexpr int16_t FORMAT_BMP = 1;

int library_failure(const char* doing) {
    std::fprintf(stderr, "korvex-sprite-sheet: %s: %s\n", doing, korvex::lib_error_text().c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvex-sprite-sheet SOURCE.txt OUTPUT.bmp\n");
        return 2;
    }
    demo::assets::SpriteSheet sheet;
    std::string error;
    if (!demo::assets::sprite_sheet_read(argv[1], sheet, error)) {
        std::fprintf(stderr, "korvex-sprite-sheet: %s\n", error.c_str());
        return 1;
    }

    korvex::host::environment_set("KORVEX_PLATFORM", "headless");
    if (lib_init(1, 0, 0) != 0) {
        lib_close();
        return library_failure("cannot start the library");
    }
    layer_clear(SHEET_LAYER);
    uint8_t* layer = layer_map(SHEET_LAYER);
    for (int y = 0; y < demo::assets::SHEET_HEIGHT; ++y)
        std::memcpy(layer + 320 * y, &sheet.pixels[y * demo::assets::SHEET_WIDTH],
                    demo::assets::SHEET_WIDTH);

    int16_t saved =
        image_save(SHEET_LAYER, 0, 0, demo::assets::SHEET_WIDTH - 1, demo::assets::SHEET_HEIGHT - 1,
                   argv[2], sheet.palette.data(), FORMAT_BMP);
    int status = saved == 0 ? 0 : library_failure(argv[2]);
    lib_close();
    return status;
}
