// Blender map files: "BMap", first colour, last colour, then 256 bytes per covered colour.
//
// Loading needs an active slot of the same colour count; the slot keeps its own range. The
// table is read for the slot's count only, so a file whose header lies, or which is longer,
// never moves a byte outside the table. A file that ends before its table does is reported
// as a reading error (result 5): what it held is in the table, the rest keeps its old bytes.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

constexpr char TAG[4] = {'B', 'M', 'a', 'p'};

// Every result of the file operations goes through here, so the guard is always disarmed.
int16_t finish(int16_t result, uint8_t code) {
    if (result != 0) error_set(code);
    critical_error_guard_disarm();
    return result;
}

int16_t load(BlenderSlot& slot, const char* name) {
    auto& dos = platform::machine().dos;
    int32_t handle = name ? dos.file_open(name) : -1;
    if (handle < 0) return finish(2, err::file_open);
    auto file = static_cast<uint16_t>(handle);
    auto fail = [&](int16_t result, uint8_t code) {
        dos.file_close(file);
        return finish(result, code);
    };

    uint8_t header[6];
    uint32_t got = 0;
    if (!dos.file_read(file, header, sizeof header, &got)) return fail(5, err::file_read);
    if (got < 4 || std::memcmp(header, TAG, 4) != 0) return fail(3, err::bad_format);
    if (got < sizeof header) return fail(5, err::file_read);
    if (static_cast<uint8_t>(slot.last - slot.first) != static_cast<uint8_t>(header[5] - header[4]))
        return fail(4, err::blender_incompatible);

    uint32_t size = blender_table_size(slot);
    if (!dos.file_read(file, slot.table, size, &got) || got != size) return fail(5, err::file_read);
    dos.file_close(file);
    return finish(0, 0);
}

int16_t save(const BlenderSlot& slot, const char* name) {
    auto& dos = platform::machine().dos;
    int32_t handle = name ? dos.file_create(name) : -1;
    if (handle < 0) return finish(2, err::file_create);
    auto file = static_cast<uint16_t>(handle);

    uint8_t header[6] = {'B', 'M', 'a', 'p', slot.first, slot.last};
    uint32_t size = blender_table_size(slot);
    uint32_t put_header = 0, put_table = 0;
    bool ok = dos.file_write(file, header, sizeof header, &put_header) &&
              put_header == sizeof header && dos.file_write(file, slot.table, size, &put_table) &&
              put_table == size;
    dos.file_close(file);
    return ok ? finish(0, 0) : finish(3, err::file_write);
}

} // namespace

extern "C" {

KORVEX_API int16_t blender_load(int16_t map, const char* name) {
    critical_error_guard_arm();
    BlenderSlot* slot = blender_active(map);
    if (!slot) return finish(1, err::blender_inactive);
    return load(*slot, name);
}

KORVEX_API int16_t blender_save(int16_t map, const char* name) {
    critical_error_guard_arm();
    const BlenderSlot* slot = blender_active(map);
    if (!slot) return finish(1, err::blender_inactive);
    return save(*slot, name);
}

} // extern "C"
