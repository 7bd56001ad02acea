// Pictures from today's tools (PNG, GIF, JPEG, TGA, and BMPs the library does not read), for
// `korvex convert`: PNG through libpng, the others through stb_image. Indexed PNGs keep their
// indices and palette; everything else arrives as 8-bit RGBA. A build without libpng (Windows
// from Debian's cross compilers) reads PNGs with stb_image too, every one as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct ForeignPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width x height x 4, always
    // An indexed PNG: its indices and its palette (8-bit RGBA entries), kept as they are.
    bool indexed = false;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> colormap; // 4 bytes an entry
    std::string format;            // "PNG, 8-bit indexed", "GIF", ...
};

// Decodes `bytes`; false with the reason in `error` when the decoders cannot read it or it is
// larger than max_width x max_height (checked from the header, before decoding).
bool foreign_decode(const std::vector<uint8_t>& bytes, int max_width, int max_height,
                    ForeignPicture& out, std::string& error);

} // namespace tool
