// What the picture targets share: an input with the format's signature is decoded as
// `korvex convert` decodes a picture from another tool (at most 320 x 200) and read as a
// --palette picture. A picture that decodes must be within the bound, its buffers of the size
// it states, and every index within its palette; anything larger is refused from its header
// (the malloc limit of libFuzzer catches a large allocation). A --palette picture gives a
// palette of 1 to 256 entries or a reason.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/foreign_picture.h"

namespace fuzz {

inline void tool_picture(const uint8_t* data, size_t size, const uint8_t* signature,
                         size_t signature_size) {
    if (size < signature_size || std::memcmp(data, signature, signature_size) != 0) return;
    std::vector<uint8_t> bytes(data, data + size);
    tool::ForeignPicture p;
    std::string error;
    if (tool::foreign_decode(bytes, 320, 200, p, error)) {
        size_t pixels = size_t(p.width) * size_t(p.height);
        if (p.width < 1 || p.height < 1 || p.width > 320 || p.height > 200) std::abort();
        if (p.rgba.size() != pixels * 4 || p.format.empty()) std::abort();
        if (p.indexed) {
            size_t entries = p.colormap.size() / 4;
            if (p.indices.size() != pixels || entries == 0 || entries > 256) std::abort();
            for (uint8_t i : p.indices)
                if (i >= entries) std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    std::vector<uint8_t> colormap;
    if (tool::foreign_palette(bytes, colormap, error)) {
        if (colormap.empty() || colormap.size() > 256 * 4 || colormap.size() % 4) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
}

} // namespace fuzz
