// Where a font file's glyphs come from, for `korvex font`: a PSF console font (versions 1 and 2,
// gzipped or not) or a picture of a 16 x 16 grid of glyph cells. Both give 256 glyphs of up to
// 8 x 32 pixels, in the order of the library's characters (code page 437, as the display
// adapter's own set).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct GlyphSet {
    int width = 0, height = 0;                   // of every glyph; width at most 8
    std::vector<std::array<uint8_t, 32>> glyphs; // 256, a byte a row, bit 7 leftmost
    int missing = 0;                             // characters the source has no glyph for
};

// Reads a PSF font from its (decompressed) bytes; false with the reason in `error`.
bool psf_glyphs(const std::vector<uint8_t>& bytes, GlyphSet& out, std::string& error);
// A 16 x 16 grid of cells, the picture's size a multiple of 16 each way; `ink` holds, row by
// row, whether each pixel is a glyph's.
bool grid_glyphs(int width, int height, const std::vector<bool>& ink, GlyphSet& out,
                 std::string& error);

// The 2,305-byte font record: rows resampled to `rows` (1 to 8) when the glyphs are taller,
// widths measured (each glyph moved to the left edge, its width its ink and one column of space;
// an empty glyph half the cell) or, with `fixed`, 8 each; the height byte `rows`.
std::vector<uint8_t> font_record(const GlyphSet& set, int rows, bool fixed);

} // namespace tool
