// Image packets: a width and a height (16-bit little-endian each), then the pixels row by
// row, onto a layer or into a sprite block.
//
// On a layer the image is clipped to the layer's 320x200, as image_load places a picture:
// pixels that would fall off it are decoded and dropped, so no packet and no position writes
// outside the layer. A sprite block is written only when it fits the caller's buffer whole.
#include "korvex/byte_order.hpp"
#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/datafile/datafile_reader.h"
#include "lib/image/layer_target.h"

using namespace korvex;

namespace {

bool size_read(uint16_t& width, uint16_t& height) {
    return datafile::word_read(width) && datafile::word_read(height);
}

} // namespace

extern "C" {

KORVEX_API int16_t image_unpack(int16_t packet, int16_t layer, int16_t x, int16_t y) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, "IMG")) return r;
    uint16_t width, height;
    if (!size_read(width, height)) return datafile::packet_corrupt();
    image::LoadRequest request{layer_map(layer), x, y, nullptr, nullptr, nullptr};
    image::LayerTarget target(request, width, height);
    for (int32_t r = 0; r < height; ++r) {
        image::RowSpan span = target.row(r);
        bool ok = span.empty() ? datafile::values_read(nullptr, width)
                               : datafile::values_read(nullptr, span.first) &&
                                     datafile::values_read(span.at, span.count()) &&
                                     datafile::values_read(nullptr, width - span.last);
        if (!ok) return datafile::packet_corrupt();
    }
    return 0;
}

KORVEX_API int16_t sprite_unpack(int16_t packet, void* block, uint32_t capacity) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, "IMG")) return r;
    uint16_t width, height;
    if (!size_read(width, height)) return datafile::packet_corrupt();
    uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (!block || 4 + pixels > capacity) return datafile::unpack_failure(4, err::base_memory_low);
    auto* bytes = static_cast<uint8_t*>(block);
    le16_store(bytes, static_cast<uint16_t>(width * 8));
    le16_store(bytes + 2, height);
    return datafile::values_read(bytes + 4, pixels) ? 0 : datafile::packet_corrupt();
}

} // extern "C"
