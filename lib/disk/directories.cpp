// The current directory: read and changed through the long-name services, and through the
// short-name ones where the platform has no long names, so that programs can still move about
// a disk there (the names are then 8.3).
#include "korvex/korvex.h"
#include "platform/machine.h"

namespace dos_error = korvex::platform::dos_error;

extern "C" {

KORVEX_API void dir_get(char result[260]) {
    if (!result) return;
    korvex::platform::DosDisk& dos = korvex::platform::machine().dos.disk;
    auto drive = static_cast<uint8_t>(dos.current_drive() + 1);
    if (dos.long_dir_get(drive, result) == dos_error::unsupported) dos.dir_get(drive, result);
}

KORVEX_API int16_t dir_change(const char* path) {
    if (!path) return -1;
    korvex::platform::DosDisk& dos = korvex::platform::machine().dos.disk;
    uint16_t error = dos.long_dir_change(path);
    if (error == dos_error::unsupported) error = dos.dir_change(path);
    return error == dos_error::ok ? 0 : -1;
}

} // extern "C"
