// The headless controls of the drives.
#include <exception>

#include "korvex/machine_controls.h"
#include "platform/machine.h"

using korvex::platform::machine;

extern "C" {

KORVEX_API void headless_long_names_set(int16_t on) {
    machine().dos.disk.set_long_names(on != 0);
}

KORVEX_API int16_t headless_drive_folder_set(uint8_t drive, const char* folder) {
    try {
        return machine().dos.disk.drive_map(drive, folder ? folder : "") ? 0 : 1;
    } catch (const std::exception&) {
        return 1; // the host's memory ran out: the drive stays as it was
    }
}

KORVEX_API uint32_t headless_long_searches_open(void) {
    return static_cast<uint32_t>(machine().dos.disk.long_searches_open());
}

} // extern "C"
