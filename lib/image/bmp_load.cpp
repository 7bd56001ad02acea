// Reading 8-bit uncompressed BMP files.
//
// Beyond the classic layout (40-byte info header, 256 colour-table entries, pixels at byte
// 1078, rows bottom first) it takes what today's writers make: the pixel-data offset from the
// header, colour tables of fewer entries (the palette's other entries keep their values), the
// larger info headers (the colour table follows the header, whatever its size) and top-down
// rows (negative height); and the older OS/2 form, whose 12-byte info header holds 16-bit
// sizes and whose colour entries are 3 bytes. Other depths, compression and plane counts are
// refused.
#include <algorithm>

#include "lib/image/layer_target.h"
#include "lib/image/picture_formats.h"

namespace korvex::image {

namespace {

constexpr uint32_t FILE_HEADER = 14, CORE_INFO = 12, CLASSIC_INFO = 40;

// What the headers say, once tested.
struct BmpLayout {
    int32_t width = 0;
    int64_t rows = 0;
    bool top_down = false;
    uint64_t table = 0;       // file position of the colour table
    uint32_t entry_bytes = 4; // 4, or 3 in the OS/2 form
    uint64_t entries = 256;   // before the room up to the pixels is counted
};

bool sizes_fit(int32_t width, int64_t rows) {
    // Sizes the 16-bit outputs cannot hold, or no picture at all.
    return width >= 1 && width <= 32767 && rows >= 1 && rows <= 32767;
}

// h holds the file header and the info header's size field (18 bytes).
bool read_layout(FileReader& in, uint8_t* h, BmpLayout& l) {
    uint32_t info_size = le32(h + 14);
    if (info_size == CORE_INFO) {
        if (in.read(h + 18, 8) != ReadStatus::ok) return false;
        if (le16(h + 22) != 1 || le16(h + 24) != 8) return false;
        l.width = le16(h + 18);
        l.rows = le16(h + 20);
        l.table = FILE_HEADER + CORE_INFO;
        l.entry_bytes = 3;
        return sizes_fit(l.width, l.rows);
    }
    if (in.read(h + 18, 36) != ReadStatus::ok) return false;
    if (le16(h + 26) != 1 || le16(h + 28) != 8 || le32(h + 30) != 0) return false;
    l.width = static_cast<int32_t>(le32(h + 18));
    auto height = static_cast<int32_t>(le32(h + 22));
    l.top_down = height < 0;
    l.rows = l.top_down ? -static_cast<int64_t>(height) : height;
    // An info-header size below the classic one is read as the classic layout, as the header
    // fields tested above assume it.
    l.table = FILE_HEADER + std::max(info_size, CLASSIC_INFO);
    uint32_t colours_used = le32(h + 46);
    if (colours_used >= 1 && colours_used <= 256) l.entries = colours_used;
    return sizes_fit(l.width, l.rows);
}

} // namespace

LoadResult bmp_load(FileReader& in, const LoadRequest& request) {
    uint8_t h[54];
    h[0] = BMP_MARKER;
    if (in.read(h + 1, 17) != ReadStatus::ok || h[1] != 'M') return LoadResult::bad_format;
    BmpLayout l;
    if (!read_layout(in, h, l)) return LoadResult::bad_format;
    request.size_out(static_cast<int16_t>(l.width), static_cast<int16_t>(l.rows));

    uint32_t data_offset = le32(h + 10);
    uint64_t entries = l.entries, pixels;
    if (data_offset >= l.table) {
        entries = std::min<uint64_t>(entries, (data_offset - l.table) / l.entry_bytes);
        pixels = data_offset;
    } else {
        pixels = l.table + l.entry_bytes * entries; // an offset inside the headers cannot be right
    }

    ReadStatus s = in.seek(l.table);
    if (s != ReadStatus::ok) return from(s);
    uint8_t table[4 * 256];
    auto table_bytes = static_cast<uint32_t>(l.entry_bytes * entries);
    uint32_t got = 0;
    s = in.read(table, table_bytes, &got);
    if (request.palette) {
        // Whole entries read stay, even when the table is cut short.
        for (uint32_t i = 0; i < got / l.entry_bytes; ++i) {
            const uint8_t* e = table + l.entry_bytes * i; // blue, green, red
            request.palette[3 * i] = e[2] >> 2;
            request.palette[3 * i + 1] = e[1] >> 2;
            request.palette[3 * i + 2] = e[0] >> 2;
        }
    }
    request.palette_out(got / l.entry_bytes);
    if (s != ReadStatus::ok) return from(s);

    LayerTarget target(request, l.width, static_cast<int32_t>(l.rows));
    uint64_t stride = (static_cast<uint64_t>(l.width) + 3) & ~uint64_t{3};
    for (int64_t k = 0; k < l.rows; ++k) {
        RowSpan span = target.row(static_cast<int32_t>(l.top_down ? k : l.rows - 1 - k));
        if (span.empty()) continue;
        s = in.seek(pixels + static_cast<uint64_t>(k) * stride + span.first);
        if (s == ReadStatus::ok) s = in.read(span.at, static_cast<uint32_t>(span.count()));
        if (s != ReadStatus::ok) return from(s);
    }
    target.finish();
    // Rows that fell outside the layer were passed over: the file must still hold them. The
    // last row's fill bytes may be missing, as some writers leave them out.
    return from(in.seek(pixels + static_cast<uint64_t>(l.rows - 1) * stride + l.width));
}

} // namespace korvex::image
