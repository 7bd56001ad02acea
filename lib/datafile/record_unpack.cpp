// The fixed-size packets: a font record, a palette and the mouse pointer's masks, each copied
// value for value into the caller's buffer of that size. A null buffer takes nothing: the
// packet is decoded and its values dropped.
#include "korvex/korvex.h"
#include "lib/datafile/datafile_reader.h"

using namespace korvex;

namespace {

int16_t record_unpack(int16_t packet, const char kind[3], uint8_t* buffer, uint32_t size) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, kind)) return r;
    return datafile::values_read(buffer, size) ? 0 : datafile::packet_corrupt();
}

} // namespace

extern "C" {

KORVEX_API int16_t font_unpack(int16_t packet, uint8_t* font) {
    return record_unpack(packet, "FNT", font, FONT_RECORD_SIZE);
}

KORVEX_API int16_t palette_unpack(int16_t packet, uint8_t* palette) {
    return record_unpack(packet, "PAL", palette, 768);
}

KORVEX_API int16_t cursor_unpack(int16_t packet, uint8_t* cursor) {
    return record_unpack(packet, "CUR", cursor, 64);
}

} // extern "C"
