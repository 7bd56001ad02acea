// Writing PCX files: version 5, run-length coded, 8 bits in one plane, lines of L values (the
// width, plus a 0 when it is odd), then the marker 12 and the palette times 4.
//
// Line coding: a run of n equal values (at most 63, never across a line end) becomes 192 + n
// and the value when n >= 2; a single value below 64 is written as itself, and one of 64 or
// more (not only 192 or more) as 193 and the value.
#include "lib/image/picture_formats.h"

namespace korvex::image {

namespace {

void line_code(FileWriter& out, const uint8_t* pixels, int w, int length) {
    auto value_at = [&](int i) { return i < w ? pixels[i] : uint8_t{0}; };
    for (int i = 0; i < length;) {
        uint8_t v = value_at(i);
        int n = 1;
        while (n < 63 && i + n < length && value_at(i + n) == v) ++n;
        if (n >= 2 || v >= 64) {
            out.byte(static_cast<uint8_t>(192 + n));
            out.byte(v);
        } else {
            out.byte(v);
        }
        i += n;
    }
}

} // namespace

void pcx_save(FileWriter& out, const SaveRequest& r) {
    int length = r.w + (r.w & 1);
    out.byte(PCX_MARKER);
    out.byte(5);
    out.byte(1);
    out.byte(8);
    out.word(static_cast<uint16_t>(r.x1));
    out.word(static_cast<uint16_t>(r.y1));
    out.word(static_cast<uint16_t>(r.x1 + r.w - 1));
    out.word(static_cast<uint16_t>(r.y1 + r.h - 1));
    out.zeros(53);
    out.byte(1);
    out.word(static_cast<uint16_t>(length));
    out.zeros(60);
    for (int y = 0; y < r.h; ++y) line_code(out, r.row(y), r.w, length);
    out.byte(12);
    for (int i = 0; i < 768; ++i) out.byte(static_cast<uint8_t>(r.palette[i] << 2));
}

} // namespace korvex::image
