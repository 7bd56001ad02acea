// User-data packets: a length stored most significant byte first, of which the low 16 bits
// count, then that many bytes. They are written only when they fit the caller's buffer whole.
#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/datafile/datafile_reader.h"

using namespace korvex;

extern "C" {

KORVEX_API int16_t data_unpack(int16_t packet, void* buffer, uint32_t capacity) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, "USR")) return r;
    uint16_t length;
    if (!datafile::length_read(length)) return datafile::packet_corrupt();
    if (length > capacity || (!buffer && length > 0))
        return datafile::unpack_failure(4, err::base_memory_low);
    return datafile::values_read(static_cast<uint8_t*>(buffer), length)
               ? 0
               : datafile::packet_corrupt();
}

} // extern "C"
