// Reading 8-bit single-plane run-length coded PCX files.
//
// A byte of 192 or more holds a repeat count in its low six bits and is followed by the value;
// any other byte is one value. Values fill lines of L positions, runs crossing line ends; of
// each line the first `width` values are pixels. L is the header's bytes per line when that is
// at least the width (writers that store odd-width lines unpadded say so there), and otherwise
// the width rounded up to even. Decoding stops at the end of the last line: the rest of a run
// that reaches past it is dropped, and a count of 0 yields nothing. The palette marker byte
// after the lines is skipped, then 768 palette bytes follow, each divided by 4.
#include <algorithm>
#include <cstring>

#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"

namespace korvex::image {

namespace {

// Places decoded values line by line, each line clipped to the part that lands on the layer.
// The decoding loop keeps a copy in locals (see decode), since stores through the layer
// pointer could otherwise alias every field and force reloads after each pixel.
struct LineWriter {
    LayerTarget* target;
    int32_t length, lines;
    int32_t line = 0, column = 0;
    RowSpan span;

    bool more() const { return line < lines; }

    void one(uint8_t value) {
        if (column >= span.first && column < span.last) span.at[column - span.first] = value;
        if (++column == length) next_line();
    }

    void run(int32_t count, uint8_t value) {
        while (count > 0 && line < lines) {
            int32_t n = std::min(count, length - column);
            int32_t from = std::max(column, span.first), to = std::min(column + n, span.last);
            if (from < to) std::memset(span.at + (from - span.first), value, to - from);
            column += n, count -= n;
            if (column == length) next_line();
        }
    }

    void next_line() {
        column = 0;
        span = target->row(++line);
    }
};

ReadStatus decode(FileReader& in, LineWriter& lines) {
    while (lines.more()) {
        const uint8_t* bytes;
        uint32_t count;
        ReadStatus s = in.buffered(bytes, count);
        if (s != ReadStatus::ok) return s;
        if (count < 2) {
            // A count byte may have its value in the next buffer load.
            uint8_t b = bytes[0], value = b;
            in.consume(1);
            if (b >= 192) {
                s = in.byte(value);
                if (s != ReadStatus::ok) return s;
            }
            lines.run(b >= 192 ? b - 192 : 1, value);
            continue;
        }
        LineWriter out = lines;
        const uint8_t *p = bytes, *last = bytes + count - 1; // p[1] is always readable
        while (p < last && out.more()) {
            // Literals and runs of one alternate unpredictably in detailed art: no branch.
            uint32_t b = p[0];
            uint32_t pair = (b + 64) >> 8; // 1 for a count byte
            uint8_t value = p[pair];
            auto n = static_cast<int32_t>(1 + pair * (b - 193));
            p += 1 + pair;
            if (n == 1)
                out.one(value);
            else
                out.run(n, value);
        }
        lines = out;
        in.consume(static_cast<uint32_t>(p - bytes));
    }
    return ReadStatus::ok;
}

} // namespace

LoadResult pcx_load(FileReader& in, const LoadRequest& request) {
    uint8_t h[128];
    h[0] = PCX_MARKER;
    if (in.read(h + 1, 127) != ReadStatus::ok) return LoadResult::bad_format;
    // Three planes of 8 bits is a 24-bit picture, whose lines this decoder would misread.
    if (h[1] != 5 || h[2] != 1 || h[3] != 8 || h[65] != 1) return LoadResult::bad_format;
    // The window's corners are unsigned: a maximum below its minimum is refused, not wrapped.
    int32_t w = le16(h + 8) - le16(h + 4) + 1, h_ = le16(h + 10) - le16(h + 6) + 1;
    if (w < 1 || w > 32767 || h_ < 1 || h_ > 32767) return LoadResult::bad_format;
    auto width = static_cast<int16_t>(w), height = static_cast<int16_t>(h_);
    request.size_out(width, height);
    uint16_t bytes_per_line = le16(h + 66);
    int32_t line_length = bytes_per_line >= width ? bytes_per_line : width + (width & 1);

    LayerTarget target(request, width, height);
    LineWriter lines{&target, line_length, height, 0, 0, target.row(0)};
    ReadStatus s = decode(in, lines);
    if (s != ReadStatus::ok) return from(s);
    target.finish();

    uint8_t marker;
    s = in.byte(marker);
    if (s != ReadStatus::ok) return from(s);
    uint8_t colours[768];
    uint32_t got = 0;
    s = in.read(colours, 768, &got);
    if (request.palette)
        for (uint32_t i = 0; i < got; ++i) request.palette[i] = colours[i] >> 2;
    request.palette_out(got / 3);
    return from(s);
}

} // namespace korvex::image
