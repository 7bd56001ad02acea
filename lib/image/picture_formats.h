// The picture formats' readers and writers, behind image_load and image_save.
//
// Each reader starts after the format byte that chose it. Results follow image_load's table:
// `bad_format` leaves the layer, the palette and the size outputs untouched; `read_failed`
// (a failed system call, or the file ending before its data does) keeps what was stored.
#pragma once

#include <cstdint>

#include "lib/core/layer_size.h"
#include "lib/image/file_reader.h"
#include "lib/image/file_writer.h"

namespace korvex::image {

enum class LoadResult : int16_t { ok = 0, open_failed = 1, read_failed = 2, bad_format = 3 };

constexpr uint8_t MEMORY_IMAGE_MARKER = 0xFD, BMP_MARKER = 'B', PCX_MARKER = 10;

// Receives every row of a picture in the order the file holds them, and how many palette
// entries the file stores; see picture_rows.h.
class RowSink {
  public:
    virtual void row(int32_t r, const uint8_t* pixels, int32_t width) = 0;
    virtual void palette_stored(uint32_t entries) = 0;

  protected:
    ~RowSink() = default;
};

struct LoadRequest {
    uint8_t* pixels; // the layer
    int16_t x, y;
    uint8_t* palette; // 768 bytes, or null when the caller does not want it
    int16_t* width;
    int16_t* height;
    RowSink* rows = nullptr; // instead of the layer, when set

    void size_out(int16_t w, int16_t h) const {
        if (width) *width = w;
        if (height) *height = h;
    }
    // Whole palette entries the file held.
    void palette_out(uint32_t entries) const {
        if (rows) rows->palette_stored(entries);
    }
};

LoadResult memory_image_load(FileReader& in, const LoadRequest& request);
LoadResult bmp_load(FileReader& in, const LoadRequest& request);
LoadResult pcx_load(FileReader& in, const LoadRequest& request);

// A rectangle of the layer already clipped to it: 1 <= w <= 320, 1 <= h <= 200.
struct SaveRequest {
    const uint8_t* pixels;
    int16_t x1, y1, w, h;
    const uint8_t* palette;

    const uint8_t* row(int r) const { return pixels + (y1 + r) * LAYER_WIDTH + x1; }
};

void memory_image_save(FileWriter& out, const SaveRequest& request);
void bmp_save(FileWriter& out, const SaveRequest& request);
void pcx_save(FileWriter& out, const SaveRequest& request);

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline LoadResult from(ReadStatus s) {
    return s == ReadStatus::ok ? LoadResult::ok : LoadResult::read_failed;
}

} // namespace korvex::image
