// packet_size: the bytes that unpacking a packet fills, read from its tag and size fields, so
// that a caller can size the buffers of sprite_unpack and data_unpack (and knows how much of a
// user-data buffer a packet fills).
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/datafile/datafile_reader.h"

using namespace korvex;

namespace {

// The first three bytes must equal the kind and the fourth must be TAG_END, so a longer name
// sharing the prefix does not match.
bool kind_is(const uint8_t tag[4], const char* kind) {
    return std::memcmp(tag, kind, 3) == 0 && tag[3] == datafile::TAG_END;
}

// Reads size fields from the packet the caller has entered, so it must run while that scope is
// open; false means an unknown tag or a failed read.
bool body_size(const uint8_t tag[4], uint32_t& size) {
    if (kind_is(tag, "FNT")) return size = FONT_RECORD_SIZE, true;
    if (kind_is(tag, "PAL")) return size = 768, true;
    if (kind_is(tag, "CUR")) return size = 64, true;
    if (kind_is(tag, "IMG")) {
        uint16_t w, h;
        if (!datafile::word_read(w) || !datafile::word_read(h)) return false;
        // Widening w before multiplying avoids signed overflow: 65535 x 65535 + 4 still fits in 32
        // bits, and 320 x 200 gives 64004.
        return size = 4 + static_cast<uint32_t>(w) * h, true;
    }
    if (kind_is(tag, "SND") || kind_is(tag, "USR")) {
        uint16_t length;
        if (!datafile::length_read(length)) return false;
        return size = length, true;
    }
    if (kind_is(tag, "BMA")) {
        uint8_t count;
        if (!datafile::values_read(&count, 1)) return false;
        // A count byte of 0 stands for 256, giving 65536 bytes, while 1 gives 256.
        return size = (count ? count : 256u) * 256u, true;
    }
    return false;
}

} // namespace

extern "C" {

KORVEX_API int16_t packet_size(int16_t packet, uint32_t* size) {
    datafile::UnpackScope scope;
    uint8_t tag[4];
    if (int16_t r = scope.enter_any(packet, tag)) return r;
    uint32_t bytes = 0;
    if (!body_size(tag, bytes)) return datafile::packet_corrupt();
    if (size) *size = bytes;
    return 0;
}

KORVEX_API int16_t packet_tag(int16_t packet, uint8_t tag[4], uint16_t* width, uint16_t* height) {
    datafile::UnpackScope scope;
    uint8_t stored[4];
    if (int16_t r = scope.enter_any(packet, stored)) return r;
    uint16_t w = 0, h = 0;
    // Other kinds read nothing here and report 0 x 0.
    if (kind_is(stored, "IMG") && (!datafile::word_read(w) || !datafile::word_read(h)))
        return datafile::packet_corrupt();
    // Outputs are written only after every read has succeeded, so a failure leaves them untouched;
    // each may be null.
    if (tag) std::memcpy(tag, stored, 4);
    if (width) *width = w;
    if (height) *height = h;
    return 0;
}

KORVEX_API int16_t packet_count(void) {
    if (!state.datafile.datafile_open_flag) return 0;
    int limit = state.datafile.packet_limit;
    // A limit of 0 gives 1, and 300 is cut to 255 and gives 256.
    return static_cast<int16_t>((limit > 255 ? 255 : limit) + 1);
}

} // extern "C"
