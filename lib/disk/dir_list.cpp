// The directory listing, one entry per call: long names where the platform has them, else the
// short-name search.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

using namespace korvex;
namespace dos_error = platform::dos_error;

namespace {

constexpr size_t LONG_NAME_AT = 44;
constexpr size_t SHORT_ATTRIBUTE_AT = 21;
constexpr size_t SHORT_NAME_AT = 30;

void long_name_out(char* result) {
    std::memcpy(result, state.disk.find_record + LONG_NAME_AT, 260);
}

// An entry counts only when its attribute byte shares a bit with the mask. Entries that do not
// are passed over rather than ending the listing: the search itself always gives plain files,
// so a listing of directories would otherwise stop at the first file.
void short_search(const char* pattern, uint16_t mask, char* result) {
    DiskState& disk = state.disk;
    platform::DosDisk& dos = platform::machine().dos.disk;
    disk.long_search_active = 0;
    dos.transfer_area_set(disk.find_record);
    uint16_t error = pattern[0] != '\0' ? dos.find_first(pattern, mask) : dos.find_next();
    while (error == dos_error::ok) {
        if (disk.find_record[SHORT_ATTRIBUTE_AT] & mask & 0xFF) {
            std::memcpy(result, disk.find_record + SHORT_NAME_AT, 13);
            return;
        }
        error = dos.find_next();
    }
    result[0] = '\0';
}

void list(const char* pattern, uint16_t mask, char* result) {
    DiskState& disk = state.disk;
    platform::DosDisk& dos = platform::machine().dos.disk;
    auto attributes = static_cast<uint8_t>(mask);
    if (pattern[0] != '\0') {
        // A listing left open is closed before the next one starts, so abandoned listings do
        // not use up the platform's search handles.
        if (disk.long_search_active == 1) dos.long_find_close(disk.long_search_handle);
        uint16_t handle = 0;
        uint16_t error =
            dos.long_find_first(attributes, attributes, pattern, disk.find_record, &handle);
        if (error == dos_error::ok) {
            disk.long_search_handle = handle;
            disk.long_search_active = 1;
            long_name_out(result);
            return;
        }
        if (error == dos_error::unsupported) return short_search(pattern, mask, result);
        result[0] = '\0';
        return;
    }
    if (disk.long_search_active != 1) return short_search(pattern, mask, result);
    uint16_t error = dos.long_find_next(disk.long_search_handle, disk.find_record);
    if (error == dos_error::ok) return long_name_out(result);
    if (error == dos_error::unsupported) return short_search(pattern, mask, result);
    // The flag stays: later empty patterns ask the closed handle again and get the empty name.
    dos.long_find_close(disk.long_search_handle);
    result[0] = '\0';
}

} // namespace

extern "C" {

KORVEX_API void dir_list(const char* pattern, uint16_t attributes, char result[260]) {
    if (!result) return;
    if (!pattern) {
        result[0] = '\0'; // names nothing: the empty name, as for any failure
        return;
    }
    critical_error_guard_arm();
    list(pattern, attributes, result);
    critical_error_guard_disarm();
}

} // extern "C"
