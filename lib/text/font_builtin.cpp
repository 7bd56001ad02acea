/*
 * Overwrites the whole shared font record, so later printing and measuring use the 8x8 set.
 */
#include "lib/text/font_builtin.h"

#include <cstring>

#include "lib/core/library_state.h"
#include "platform/devices/vga.h"

namespace korvex {

void font_record_install_platform() {
    // Copies 2,048 bytes: 256 characters, 8 rows each, one byte a row.
    std::memcpy(state.font.font_glyphs, platform::vga_font8x8(), sizeof state.font.font_glyphs);
    std::memset(state.font.font_widths, 8, sizeof state.font.font_widths);
    state.font.font_height = 8;
}

} // namespace korvex
