// Blender map packets: the number of foreground colours as a byte (0 meaning 256), then 256
// table bytes for each, into an active map of that many colours. The map keeps its own range.
#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/errors.h"
#include "lib/datafile/datafile_reader.h"

using namespace korvex;

extern "C" {

KORVEX_API int16_t blender_unpack(int16_t packet, int16_t map) {
    datafile::UnpackScope scope;
    if (int16_t r = scope.enter(packet, "BMA")) return r;
    BlenderSlot* slot = blender_active(map);
    if (!slot) return datafile::unpack_failure(4, err::blender_inactive);
    uint8_t count;
    if (!datafile::values_read(&count, 1)) return datafile::packet_corrupt();
    if (count != static_cast<uint8_t>(slot->last - slot->first + 1))
        return datafile::unpack_failure(5, err::blender_incompatible);
    return datafile::values_read(slot->table, blender_table_size(*slot))
               ? 0
               : datafile::packet_corrupt();
}

} // extern "C"
