// Reading 8-bit uncompressed BMP files.
//
// Beyond the classic layout (40-byte info header, 256 colour-table entries, pixels at byte
// 1078, rows bottom first) it takes what today's writers make: the pixel-data offset from the
// header, colour tables of fewer entries (the palette's other entries keep their values), the
// larger info headers (the colour table follows the header, whatever its size) and top-down
// rows (negative height). Other depths, compression and plane counts are refused.
#include <algorithm>

#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"

namespace korvex::image {

namespace {

constexpr uint32_t FILE_HEADER = 14, CLASSIC_INFO = 40;

} // namespace

LoadResult bmp_load(FileReader& in, const LoadRequest& request) {
    uint8_t h[54];
    h[0] = BMP_MARKER;
    if (in.read(h + 1, 53) != ReadStatus::ok) return LoadResult::bad_format;
    uint32_t data_offset = le32(h + 10), info_size = le32(h + 14);
    auto width = static_cast<int32_t>(le32(h + 18)), height = static_cast<int32_t>(le32(h + 22));
    uint32_t colours_used = le32(h + 46);
    if (h[1] != 'M' || le16(h + 26) != 1 || le16(h + 28) != 8 || le32(h + 30) != 0)
        return LoadResult::bad_format;
    // Sizes the 16-bit outputs cannot hold, or no picture at all.
    bool top_down = height < 0;
    int64_t rows = top_down ? -static_cast<int64_t>(height) : height;
    if (width < 1 || width > 32767 || rows < 1 || rows > 32767) return LoadResult::bad_format;
    request.size_out(static_cast<int16_t>(width), static_cast<int16_t>(rows));

    // An info-header size below the classic one is read as the classic layout, as the header
    // fields tested above assume it.
    uint64_t table = FILE_HEADER + std::max(info_size, CLASSIC_INFO);
    uint64_t entries = colours_used >= 1 && colours_used <= 256 ? colours_used : 256;
    uint64_t pixels;
    if (data_offset >= table) {
        entries = std::min<uint64_t>(entries, (data_offset - table) / 4);
        pixels = data_offset;
    } else {
        pixels = table + 4 * entries; // an offset inside the headers cannot be right
    }

    ReadStatus s = in.seek(table);
    if (s != ReadStatus::ok) return from(s);
    uint8_t quad[4 * 256];
    auto table_bytes = static_cast<uint32_t>(4 * entries);
    uint32_t got = 0;
    s = in.read(quad, table_bytes, &got);
    if (request.palette) {
        // Whole entries read stay, even when the table is cut short.
        for (uint32_t i = 0; i < got / 4; ++i) {
            request.palette[3 * i] = quad[4 * i + 2] >> 2;
            request.palette[3 * i + 1] = quad[4 * i + 1] >> 2;
            request.palette[3 * i + 2] = quad[4 * i] >> 2;
        }
    }
    if (s != ReadStatus::ok) return from(s);

    LayerTarget target(request.pixels, request.x, request.y, width);
    uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    for (int64_t k = 0; k < rows; ++k) {
        RowSpan span = target.row(static_cast<int32_t>(top_down ? k : rows - 1 - k));
        if (span.empty()) continue;
        s = in.seek(pixels + static_cast<uint64_t>(k) * stride + span.first);
        if (s == ReadStatus::ok) s = in.read(span.at, static_cast<uint32_t>(span.count()));
        if (s != ReadStatus::ok) return from(s);
    }
    // Rows that fell outside the layer were passed over: the file must still hold them. The
    // last row's fill bytes may be missing, as some writers leave them out.
    return from(in.seek(pixels + static_cast<uint64_t>(rows - 1) * stride + width));
}

} // namespace korvex::image
