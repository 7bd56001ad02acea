// Installing the platform's 8x8 character set into the font record.
#pragma once

namespace korvex {

// Glyphs from the display adapter, every width and the height 8; the text style is left alone
// (lib_init's form; font_builtin also clears the style).
void font_record_install_platform();

} // namespace korvex
