// libFuzzer target for korvex font's PSF reader: every input is a console font. Whatever its
// header and Unicode table say, reading it and making the font record stay within the input
// and the glyph set, and a font read gives 256 glyphs of at most 8 x 32 pixels.
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/font_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    tool::GlyphSet set;
    std::string error;
    if (!tool::psf_glyphs(bytes, set, error)) return 0;
    if (set.glyphs.size() != 256 || set.width < 1 || set.width > 8 || set.height < 1 ||
        set.height > 32)
        std::abort();
    for (int rows : {1, 8})
        for (bool fixed : {false, true})
            if (tool::font_record(set, rows, fixed).size() != 2305) std::abort();
    return 0;
}
