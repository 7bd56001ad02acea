// The current drive and the count of drives. None of these touches the error code.
#include "korvex/korvex.h"
#include "platform/machine.h"

extern "C" {

KORVEX_API int16_t drive_get(void) {
    return static_cast<int16_t>(korvex::platform::machine().dos.disk.current_drive() + 65);
}

KORVEX_API int16_t drive_count(void) {
    korvex::platform::DosDisk& dos = korvex::platform::machine().dos.disk;
    uint8_t logical = dos.select_drive(dos.current_drive());
    int16_t count = 0;
    for (uint8_t d = 1; d <= logical; ++d) {
        if (dos.drive_map_query(d, nullptr) != korvex::platform::dos_error::ok) break;
        ++count;
    }
    return count;
}

KORVEX_API void drive_set(int16_t drive) {
    korvex::platform::machine().dos.disk.select_drive(static_cast<uint8_t>(drive));
}

} // extern "C"
