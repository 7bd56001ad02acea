#include "demo/screenshot.h"

#include <cstdint>

#include "korvex/korvex.h"

namespace demo {

bool screenshot_save(const std::string& path) {
    uint8_t palette[768];
    palette_get(palette);
    return image_save(0, 0, 0, 319, 199, path.c_str(), palette, 1) == 0;
}

} // namespace demo
