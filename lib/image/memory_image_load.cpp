// Reading the library's own memory-image files: a 7-byte header (marker, segment, offset,
// data length), the data, and optionally the palette as stored (0 to 63).
//
// Segment A000h marks the full-screen form, a dump of 64,000 screen bytes taken as a 320-pixel
// wide picture (a data length of 0 is refused); any other segment marks a sprite block (width x 8,
// height, pixels). The file has a palette unless its size, counted in 16 bits as the format always
// has, is exactly the header and data.
#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"

namespace korvex::image {

namespace {

constexpr uint16_t SCREEN_SEGMENT = 0xA000;

ReadStatus rows_read(FileReader& in, LayerTarget& target, uint32_t width, uint32_t bytes) {
    for (uint32_t r = 0; bytes > 0; ++r) {
        uint32_t n = bytes < width ? bytes : width;
        RowSpan span = target.row(static_cast<int32_t>(r));
        ReadStatus s;
        if (span.empty()) {
            s = in.skip(n);
        } else {
            uint32_t first = static_cast<uint32_t>(span.first);
            uint32_t count = static_cast<uint32_t>(span.count());
            if (first >= n) {
                s = in.skip(n);
            } else {
                if (count > n - first) count = n - first;
                s = in.skip(first);
                if (s == ReadStatus::ok) s = in.read(span.at, count);
                if (s == ReadStatus::ok) s = in.skip(n - first - count);
            }
        }
        if (s != ReadStatus::ok) return s;
        bytes -= n;
    }
    target.finish();
    return ReadStatus::ok;
}

} // namespace

LoadResult memory_image_load(FileReader& in, const LoadRequest& request) {
    uint8_t h[6];
    if (in.read(h, 6) != ReadStatus::ok) return LoadResult::bad_format;
    uint16_t segment = le16(h), length = le16(h + 4);

    ReadStatus s;
    if (segment == SCREEN_SEGMENT) {
        // A dump of no bytes is no picture.
        if (length == 0) return LoadResult::bad_format;
        request.size_out(LAYER_WIDTH, LAYER_HEIGHT);
        LayerTarget target(request, LAYER_WIDTH, LAYER_HEIGHT);
        // The whole screen at the layer's origin: one transfer straight into the layer.
        if (!request.rows && request.x == 0 && request.y == 0 && length >= LAYER_BYTES) {
            s = in.read(request.pixels, LAYER_BYTES);
            if (s == ReadStatus::ok) s = in.skip(length - LAYER_BYTES);
        } else {
            s = rows_read(in, target, LAYER_WIDTH, length);
        }
    } else {
        uint8_t block[4];
        if (in.read(block, 4) != ReadStatus::ok) return LoadResult::bad_format;
        auto width = static_cast<int16_t>(le16(block) >> 3);
        auto height = static_cast<int16_t>(le16(block + 2));
        if (width < 1 || height < 1) return LoadResult::bad_format;
        request.size_out(width, height);
        LayerTarget target(request, width, height);
        s = rows_read(in, target, static_cast<uint32_t>(width),
                      static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    }
    if (s != ReadStatus::ok) return from(s);

    uint64_t size = 0;
    s = in.size(size);
    if (s != ReadStatus::ok) return from(s);
    uint32_t data_end = length + 7u;
    if (static_cast<uint16_t>(size) == static_cast<uint16_t>(data_end)) {
        request.palette_out(0);
        return LoadResult::ok;
    }
    s = in.seek(data_end);
    uint8_t colours[768];
    uint32_t got = 0;
    if (s == ReadStatus::ok) s = in.read(colours, 768, &got);
    if (request.palette)
        for (uint32_t i = 0; i < got; ++i) request.palette[i] = colours[i];
    request.palette_out(got / 3);
    return from(s);
}

} // namespace korvex::image
