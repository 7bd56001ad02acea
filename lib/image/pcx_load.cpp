// Reading 8-bit single-plane run-length coded PCX files.
//
// A byte of 192 or more holds a repeat count in its low six bits and is followed by the value;
// any other byte is one value. Values fill lines of L positions, runs crossing line ends; of
// each line the first `width` values are pixels. L is the header's bytes per line when that is
// at least the width (writers that store odd-width lines unpadded say so there), and otherwise
// the width rounded up to even. Decoding stops at the end of the last line: the rest of a run
// that reaches past it is dropped, and a count of 0 yields nothing. The palette marker byte
// after the lines is skipped, then 768 palette bytes follow, each divided by 4.
#include <cstring>

#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"

namespace korvex::image {

LoadResult pcx_load(FileReader& in, const LoadRequest& request) {
    uint8_t h[128];
    h[0] = PCX_MARKER;
    if (in.read(h + 1, 127) != ReadStatus::ok) return LoadResult::bad_format;
    // Three planes of 8 bits is a 24-bit picture, whose lines this decoder would misread.
    if (h[1] != 5 || h[2] != 1 || h[3] != 8 || h[65] != 1) return LoadResult::bad_format;
    auto width = static_cast<int16_t>(le16(h + 8) - le16(h + 4) + 1);
    auto height = static_cast<int16_t>(le16(h + 10) - le16(h + 6) + 1);
    if (width < 1 || height < 1) return LoadResult::bad_format;
    request.size_out(width, height);
    uint16_t bytes_per_line = le16(h + 66);
    int32_t line_length = bytes_per_line >= width ? bytes_per_line : width + (width & 1);

    LayerTarget target(request.pixels, request.x, request.y, width);
    int32_t line = 0, column = 0;
    RowSpan span = target.row(0);
    while (line < height) {
        uint8_t b, value;
        ReadStatus s = in.byte(b);
        if (s != ReadStatus::ok) return from(s);
        if (b < 192) {
            if (column >= span.first && column < span.last) span.at[column - span.first] = b;
            if (++column == line_length) column = 0, span = target.row(++line);
            continue;
        }
        s = in.byte(value);
        if (s != ReadStatus::ok) return from(s);
        int32_t count = b - 192;
        while (count > 0 && line < height) {
            int32_t n = std::min(count, line_length - column);
            int32_t from_column = std::max(column, span.first);
            int32_t to_column = std::min(column + n, span.last);
            if (from_column < to_column)
                std::memset(span.at + (from_column - span.first), value, to_column - from_column);
            column += n, count -= n;
            if (column == line_length) column = 0, span = target.row(++line);
        }
    }

    uint8_t marker;
    ReadStatus s = in.byte(marker);
    if (s != ReadStatus::ok) return from(s);
    uint8_t colours[768];
    uint32_t got = 0;
    s = in.read(colours, 768, &got);
    if (request.palette)
        for (uint32_t i = 0; i < got; ++i) request.palette[i] = colours[i] >> 2;
    return from(s);
}

} // namespace korvex::image
