// The current font: the built-in 8x8 set, a font from memory or from a font file, and the
// width a text takes in it.
//
// A font file has no header: its bytes are the 2,305-byte font record, glyphs first, then
// widths and height, read straight into the record. A short file replaces only the start of
// the record and is not a failure; a failing read leaves the record replaced as far as the
// reads got.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/library_state.h"
#include "lib/text/font_builtin.h"
#include "lib/text/text_layout.h"
#include "platform/machine.h"

using namespace korvex;

extern "C" {

KORVEX_API void font_builtin(void) {
    font_record_install_platform();
    state.text.text_style = 0;
}

KORVEX_API void font_set(const uint8_t* font) {
    if (font) std::memcpy(&state.font, font, sizeof state.font);
}

KORVEX_API int16_t font_load(const char* name) {
    auto& dos = platform::machine().dos;
    critical_error_guard_arm();
    int32_t handle = name ? dos.file_open(name) : -1;
    if (handle < 0) {
        error_set(err::file_open);
        critical_error_guard_disarm();
        return 1;
    }
    auto file = static_cast<uint16_t>(handle);
    auto* record = reinterpret_cast<uint8_t*>(&state.font);
    constexpr uint32_t GLYPHS = sizeof state.font.font_glyphs;
    bool ok = dos.file_read(file, record, GLYPHS, nullptr) &&
              dos.file_read(file, record + GLYPHS, sizeof state.font - GLYPHS, nullptr);
    dos.file_close(file);
    critical_error_guard_disarm();
    if (!ok) {
        error_set(err::file_read);
        return 2;
    }
    return 0;
}

KORVEX_API int16_t text_length(const char* text) {
    if (!text || text[0] == 0) return 0;
    int64_t count = 0;
    int64_t width = text_advance(reinterpret_cast<const uint8_t*>(text),
                                 state.text.text_style & STYLE_BOLD, &count);
    if (state.text.text_style & STYLE_ITALIC) width += font_rows() / 4;
    return static_cast<int16_t>(std::clamp<int64_t>(width, INT16_MIN, INT16_MAX));
}

} // extern "C"
