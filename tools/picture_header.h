// A look at a picture file's header for `korvex info`: what the file is, in words, and, when
// the library refuses it, why and what to do about it. The library's loader stays the judge of
// what loads; this only explains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct HeaderFacts {
    std::string format;  // e.g. "BMP, 8 bits per pixel, uncompressed, 40-byte info header"
    std::string refusal; // why the library refuses it, with the fix; empty when it does not
};

// From the first bytes of the file (at least 128 when the file has them).
HeaderFacts inspect_header(const std::vector<uint8_t>& head);

} // namespace tool
