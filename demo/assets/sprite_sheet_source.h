// The demo's sprite sheet in its editable text form (sprite_sheet.txt), read into the picture
// that korvex-sprite-sheet saves as sprite.bmp.
//
// The text has a palette section and nine cells. '#' starts a comment line; blank lines are
// ignored outside cells.
//
//   palette
//   <index> <char> <red> <green> <blue> [note]    index 0-255, channels 0-63 (6-bit)
//   ...
//   cell <k> <name>                               k = 0-8, each once
//   16 rows of exactly 16 palette characters
//
// '.' is always entry 0, the transparent colour, and no other entry may use it. Entries not
// listed are black. Cell k lands at (17k + 1, 1) on a 153 x 17 picture whose row 0 and gap
// columns 17k stay 0, the layout the demo cuts its sprites from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace demo::assets {

constexpr int SHEET_WIDTH = 153, SHEET_HEIGHT = 17;
constexpr int CELL_SIZE = 16, CELL_COUNT = 9;

struct SpriteSheet {
    std::array<uint8_t, 768> palette{};                       // red, green, blue, 0-63
    std::array<uint8_t, SHEET_WIDTH * SHEET_HEIGHT> pixels{}; // row by row, index y*153+x
    std::array<std::string, CELL_COUNT> names;                // from the cell headers

    uint8_t pixel(int x, int y) const { return pixels[y * SHEET_WIDTH + x]; }
    // Pixel (x, y) of cell k, x and y 0-15.
    uint8_t cell_pixel(int k, int x, int y) const {
        return pixel(k * (CELL_SIZE + 1) + 1 + x, 1 + y);
    }
};

// Reads the text; on failure returns false with error = "<source_name>:<line>: <what>".
bool sprite_sheet_parse(std::string_view text, std::string_view source_name, SpriteSheet& sheet,
                        std::string& error);
// The same for a file; a file that cannot be read is reported under its path.
bool sprite_sheet_read(const std::string& path, SpriteSheet& sheet, std::string& error);

} // namespace demo::assets
