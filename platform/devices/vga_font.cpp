// The display adapter's 8x8 character set: 256 glyphs in the usual PC layout, drawn for this
// project. The art lives in vga_font_glyphs.inc as text (one header line "0xNN name", then
// eight rows of '.' and '#'); it is turned into the 2,048-byte table while compiling, and a
// malformed or incomplete file stops the build.
#include "platform/devices/vga.h"

#include <array>
#include <string_view>

namespace korvex::platform {

namespace {

constexpr std::string_view FONT_SOURCE =
#include "platform/devices/vga_font_glyphs.inc"
    ;

struct ParsedFont {
    std::array<uint8_t, 2048> glyphs{};
    int glyph_count = 0;
    bool ok = true;
};

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr ParsedFont parse_font(std::string_view text) {
    ParsedFont font;
    size_t at = 0;
    auto next_line = [&]() {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end < text.size() ? end + 1 : end;
        return line;
    };
    while (at < text.size()) {
        std::string_view line = next_line();
        if (line.empty()) continue;
        // Header: 0xNN, the code that must come next.
        if (line.size() < 4 || line[0] != '0' || line[1] != 'x' || hex_digit(line[2]) < 0 ||
            hex_digit(line[3]) < 0 || (line.size() > 4 && line[4] != ' ')) {
            font.ok = false;
            return font;
        }
        int code = hex_digit(line[2]) * 16 + hex_digit(line[3]);
        if (code != font.glyph_count) {
            font.ok = false;
            return font;
        }
        for (int row = 0; row < 8; ++row) {
            std::string_view bits = next_line();
            if (bits.size() != 8) {
                font.ok = false;
                return font;
            }
            uint8_t byte = 0;
            for (int k = 0; k < 8; ++k) {
                if (bits[k] == '#')
                    byte |= static_cast<uint8_t>(0x80 >> k);
                else if (bits[k] != '.') {
                    font.ok = false;
                    return font;
                }
            }
            font.glyphs[code * 8 + row] = byte;
        }
        ++font.glyph_count;
    }
    return font;
}

constexpr ParsedFont FONT = parse_font(FONT_SOURCE);
static_assert(FONT.ok, "vga_font_glyphs.inc: malformed glyph (header 0xNN in order, 8 rows of 8)");
static_assert(FONT.glyph_count == 256, "vga_font_glyphs.inc must hold all 256 glyphs");

} // namespace

const uint8_t* vga_font8x8() {
    return FONT.glyphs.data();
}

} // namespace korvex::platform
