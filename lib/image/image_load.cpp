// image_load: the common frame around the three readers. The layer is resolved first, so an
// expanded-memory layer stays mapped for the whole load; the guard is armed before the open
// and disarmed on every way out; the format byte chooses the reader; every way out after the
// open closes the file. A null name is a file that cannot be opened.
//
// Results: 0 read; 1 (error 4) cannot open; 2 (error 5) a read or seek failed or the file ended
// before its data did, with what was read kept; 3 (error 11) an unknown format byte, a header
// that fails its tests or is cut short, with nothing written.
#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/image/picture_formats.h"
#include "lib/image/picture_rows.h"
#include "platform/machine.h"

using namespace korvex;
using image::LoadResult;

namespace {

LoadResult load(image::FileReader& in, const image::LoadRequest& request) {
    uint8_t format;
    image::ReadStatus s = in.byte(format);
    if (s == image::ReadStatus::failed) return LoadResult::read_failed;
    if (s == image::ReadStatus::ended) return LoadResult::bad_format;
    switch (format) {
    case image::MEMORY_IMAGE_MARKER: return image::memory_image_load(in, request);
    case image::BMP_MARKER: return image::bmp_load(in, request);
    case image::PCX_MARKER: return image::pcx_load(in, request);
    default: return LoadResult::bad_format;
    }
}

// The guard, the open, the reader, the close and the error code, around one request.
int16_t load_file(const char* file_name, const image::LoadRequest& request) {
    critical_error_guard_arm();
    auto& dos = platform::machine().dos;
    int32_t handle = file_name ? dos.file_open(file_name) : -1;
    LoadResult result = LoadResult::open_failed;
    if (handle >= 0) {
        image::FileReader in(static_cast<uint16_t>(handle));
        result = load(in, request);
        dos.file_close(static_cast<uint16_t>(handle));
    }
    critical_error_guard_disarm();
    switch (result) {
    case LoadResult::ok: break;
    case LoadResult::open_failed: error_set(err::file_open); break;
    case LoadResult::read_failed: error_set(err::file_read); break;
    case LoadResult::bad_format: error_set(err::bad_format); break;
    }
    return static_cast<int16_t>(result);
}

} // namespace

int16_t image::picture_rows(const char* file_name, RowSink& sink, uint8_t* palette, int16_t* width,
                            int16_t* height) {
    image::LoadRequest request{nullptr, 0, 0, palette, width, height, &sink};
    return load_file(file_name, request);
}

extern "C" {

KORVEX_API int16_t image_load(int16_t layer, int16_t x, int16_t y, const char* file_name,
                              uint8_t* palette, int16_t* width, int16_t* height) {
    image::LoadRequest request{layer_map(layer), x, y, palette, width, height};
    return load_file(file_name, request);
}

} // extern "C"
