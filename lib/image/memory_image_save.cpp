// Writing memory-image files: the whole layer as the full-screen form (segment A000h, offset
// 0, 64,000 bytes) or any other rectangle as a sprite block tagged "KVX", 0FEh; then the
// palette as it is.
#include "lib/image/picture_formats.h"

namespace korvex::image {

void memory_image_save(FileWriter& out, const SaveRequest& r) {
    out.byte(MEMORY_IMAGE_MARKER);
    if (r.w == LAYER_WIDTH && r.h == LAYER_HEIGHT) {
        out.word(0xA000);
        out.word(0);
        out.word(static_cast<uint16_t>(LAYER_BYTES));
        out.write(r.pixels, LAYER_BYTES);
    } else {
        out.byte('K'), out.byte('V'), out.byte('X'), out.byte(0xFE);
        out.word(static_cast<uint16_t>(r.w * r.h + 4));
        out.word(static_cast<uint16_t>(r.w * 8));
        out.word(static_cast<uint16_t>(r.h));
        for (int y = 0; y < r.h; ++y) out.write(r.row(y), static_cast<uint32_t>(r.w));
    }
    out.write(r.palette, 768);
}

} // namespace korvex::image
