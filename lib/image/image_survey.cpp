// image_survey: a whole picture, however large, read in one pass as image_load reads it, for
// tools that say what a picture holds (korvex info).
#include <cstring>

#include "korvex/korvex.h"
#include "lib/image/picture_rows.h"

using namespace korvex;

namespace {

struct Survey final : image::RowSink {
    uint8_t* used;
    uint32_t stored = 0;
    explicit Survey(uint8_t* u) : used(u) {}
    void row(int32_t, const uint8_t* pixels, int32_t n) override {
        for (int32_t i = 0; i < n; ++i) used[pixels[i]] = 1;
    }
    void palette_stored(uint32_t entries) override { stored = entries; }
};

} // namespace

extern "C" KORVEX_API int16_t image_survey(const char* file_name, uint8_t used[256],
                                           uint32_t* palette_entries, uint8_t palette[768],
                                           int16_t* width, int16_t* height) {
    uint8_t own_used[256] = {}, own_palette[768];
    Survey s(used ? used : own_used);
    if (used) std::memset(used, 0, 256);
    int16_t w = 0, h = 0;
    int16_t r = image::picture_rows(file_name, s, palette ? palette : own_palette, &w, &h);
    if (palette_entries) *palette_entries = s.stored;
    if (width) *width = w;
    if (height) *height = h;
    return r;
}
