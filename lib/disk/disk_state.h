// The directory listing: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

struct DiskState {
    uint8_t long_search_active = 0; // 1 while a long-name search is open
    uint16_t long_search_handle = 0;
    // The platform's search record; the short-name search uses its first 43 bytes as the
    // transfer area (attribute at 21, 8.3 name at 30), the long-name search has its name at 44.
    uint8_t find_record[318] = {};
};

} // namespace korvex
