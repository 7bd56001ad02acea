// Writing 8-bit uncompressed BMP files: 40-byte info header, 256 colour-table entries (palette
// values times 4), rows bottom first, each filled with zeros to a multiple of 4 bytes.
#include "lib/image/picture_formats.h"

namespace korvex::image {

void bmp_save(FileWriter& out, const SaveRequest& r) {
    uint32_t stride = (static_cast<uint32_t>(r.w) + 3) & ~3u;
    uint32_t image_size = stride * static_cast<uint32_t>(r.h);
    out.byte('B'), out.byte('M');
    out.dword(1078 + image_size);
    out.dword(0);
    out.dword(1078);
    out.dword(40);
    out.dword(static_cast<uint32_t>(r.w));
    out.dword(static_cast<uint32_t>(r.h));
    out.word(1);
    out.word(8);
    out.dword(0);
    out.dword(image_size);
    out.dword(3790);
    out.dword(3780);
    out.dword(0);
    out.dword(0);
    for (int i = 0; i < 256; ++i) {
        out.byte(static_cast<uint8_t>(r.palette[3 * i + 2] << 2));
        out.byte(static_cast<uint8_t>(r.palette[3 * i + 1] << 2));
        out.byte(static_cast<uint8_t>(r.palette[3 * i] << 2));
        out.byte(0);
    }
    for (int y = r.h - 1; y >= 0; --y) {
        out.write(r.row(y), static_cast<uint32_t>(r.w));
        out.zeros(stride - static_cast<uint32_t>(r.w));
    }
}

} // namespace korvex::image
