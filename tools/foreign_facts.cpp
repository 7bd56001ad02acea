/*
 * Describes an encoded picture from its bytes. stb_image must first recognise them and give the
 * size; format_of then names the format from the file's own header bytes, and count_colours
 * decodes the picture to count its colours. Only the recognition can make foreign_facts return
 * nothing: a picture that is too large to count or does not decode just gets an empty colour text.
 */
#include "foreign_facts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stb_image.h>

namespace tool {

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A PNG's form from its IHDR chunk, and the entries of its PLTE chunk when it is indexed.
std::string png_format(const std::vector<uint8_t>& b) {
    // 8 bytes of signature, 8 of chunk length and type and 13 of IHDR data make 29, with the bit
    // depth at 24 and the colour type at 25.
    if (b.size() < 29 || std::memcmp(&b[12], "IHDR", 4) != 0) return "PNG";
    int depth = b[24], type = b[25];
    static const char* const kinds[] = {"grey",           "", "true colour",          "indexed",
                                        "grey and alpha", "", "true colour and alpha"};
    std::string kind =
        type <= 6 && *kinds[type] ? kinds[type] : "colour type " + std::to_string(type);
    std::string format = "PNG, " + std::to_string(depth) + "-bit " + kind;
    if (type != 3) return format;
    // The chunks up to the palette: length, type, data, CRC each.
    for (size_t at = 8; at + 12 <= b.size();) {
        uint32_t length = be32(&b[at]);
        if (std::memcmp(&b[at + 4], "PLTE", 4) == 0)
            return format + ", a palette of " + std::to_string(length / 3) + " entries";
        // The palette comes before the image data, so the search ends there. The length is the
        // file's word, and this test keeps the next step inside b.
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0 || length > b.size() - at - 12) break;
        at += 12 + size_t{length};
    }
    return format;
}

std::string format_of(const std::vector<uint8_t>& b, int channels) {
    static const uint8_t PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), PNG, 8) == 0) return png_format(b);
    // Bit 7 of byte 10 announces a global palette and the low three bits its size: 7 gives 2 << 7,
    // or 256 entries.
    if (b.size() >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0)
        return std::string("GIF") +
               (b.size() > 10 && (b[10] & 0x80)
                    ? ", a palette of " + std::to_string(2 << (b[10] & 7)) + " entries"
                    : "");
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return channels == 1 ? "JPEG, grey" : "JPEG, true colour";
    if (b.size() >= 30 && b[0] == 'B' && b[1] == 'M')
        return "BMP, " + std::to_string(b[28] | b[29] << 8) + " bits per pixel";
    return "TGA";
}

std::string count_colours(const std::vector<uint8_t>& b, int width, int height) {
    if (uint64_t(width) * uint64_t(height) > COUNTED_PIXELS) return "";
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &channels, 4);
    if (!pixels) return "";
    // The numbers are only compared, so byte order does not matter. Alpha is included: one colour
    // at two opacities counts as two.
    std::vector<uint32_t> seen(size_t(w) * size_t(h));
    for (size_t i = 0; i < seen.size(); ++i) std::memcpy(&seen[i], pixels + i * 4, 4);
    stbi_image_free(pixels);
    std::sort(seen.begin(), seen.end());
    size_t n = static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    return std::to_string(n) + " different" + (n > 256 ? " (the library's pictures have 256)" : "");
}

} // namespace

std::optional<ForeignFacts> foreign_facts(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels))
        return std::nullopt;
    ForeignFacts f;
    f.format = format_of(bytes, channels);
    f.width = w, f.height = h;
    f.colours = count_colours(bytes, w, h);
    return f;
}

} // namespace tool
