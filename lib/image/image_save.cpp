// image_save: the common frame around the three writers. The guard is armed first and
// disarmed on every way out; the file is written through the image buffer and closed on every
// way out after it was created.
//
// The rectangle is clipped to the layer, so no pixel outside the layer's 320x200 is read; a
// rectangle with nothing left (corners the wrong way round, or wholly outside) is refused
// like a file that cannot be created, before any file is made or emptied.
//
// Results: 0 written; 1 (error 9) the file cannot be created, or the rectangle is empty; 2
// (error 10) a write failed, with the partial file left on disk.
#include <algorithm>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"
#include "platform/machine.h"

using namespace korvex;

extern "C" {

KORVEX_API int16_t image_save(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              const char* file_name, const uint8_t* palette, int16_t format) {
    // Without a palette the file gets an all-black one, as image_load may be given none.
    static const uint8_t black[768] = {};
    if (!palette) palette = black;
    critical_error_guard_arm();
    const uint8_t* pixels = layer_map(layer);
    int left = std::max<int>(x1, 0), top = std::max<int>(y1, 0);
    int right = std::min<int>(x2, LAYER_WIDTH - 1);
    int bottom = std::min<int>(y2, LAYER_HEIGHT - 1);
    int16_t result = 1;
    auto& dos = platform::machine().dos;
    int32_t handle = file_name && left <= right && top <= bottom ? dos.file_create(file_name) : -1;
    if (handle >= 0) {
        image::SaveRequest request{pixels,
                                   static_cast<int16_t>(left),
                                   static_cast<int16_t>(top),
                                   static_cast<int16_t>(right - left + 1),
                                   static_cast<int16_t>(bottom - top + 1),
                                   palette};
        image::FileWriter out(static_cast<uint16_t>(handle));
        if (format == IMAGE_MEMORY)
            image::memory_image_save(out, request);
        else if (format == IMAGE_BMP)
            image::bmp_save(out, request);
        else
            image::pcx_save(out, request);
        result = out.finish() ? 0 : 2;
        dos.file_close(static_cast<uint16_t>(handle));
    }
    critical_error_guard_disarm();
    if (result == 1) error_set(err::file_create);
    if (result == 2) error_set(err::file_write);
    return result;
}

} // extern "C"
