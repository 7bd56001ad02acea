/*
 * Builds a complete palette PNG in memory and writes it to disk in one go. The signature is
 * followed by the header, palette, pixel data and end chunks, in the order the format requires.
 * Each chunk gets its length and CRC as it is appended, while the pixel rows are first wrapped in
 * a zlib stream with its own Adler-32 checksum.
 */
#include "demo/png_write.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace demo {

namespace {

using Bytes = std::vector<uint8_t>;

// CRC-32 as PNG's chunks need it (polynomial EDB88320h).
uint32_t crc32_of(const uint8_t* data, size_t size) {
    // Built on the first call and kept for later ones.
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A zlib stream of stored (uncompressed) deflate blocks: a screenshot is 64 KB whichever way,
// and the demo then needs no compression library (the web page has none).
Bytes zlib_stored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    size_t at = 0;
    // The test comes last so that even empty input yields one block, as the stream needs a final
    // one.
    do {
        // A stored block's length field has 16 bits. A 320x200 picture gives 321 * 200 = 64200
        // bytes, which fit in one block.
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated with its bits inverted: 64200 is stored as C8 FA, then 37 05.
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0; // Adler-32
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // Taken over the raw bytes, not the block headers, and stored high byte first, unlike the
    // block lengths.
    uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

void be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char type[5], const Bytes& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    // Marked after the length field, because the CRC covers the type and data but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, crc32_of(out.data() + start, out.size() - start));
}

} // namespace

bool png_write(const std::string& path, const uint8_t* pixels, int width, int height,
               const uint8_t palette[768]) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes file(SIGNATURE, SIGNATURE + 8);
    Bytes header;
    be32(header, static_cast<uint32_t>(width));
    be32(header, static_cast<uint32_t>(height));
    header.insert(header.end(),
                  {8, 3, 0, 0, 0}); // 8 bits, indexed, deflate, no filter, no interlace
    chunk(file, "IHDR", header);
    Bytes plte(768);
    // Keeps the low six bits, so the brightest value, 63, becomes 252.
    for (int i = 0; i < 768; ++i) plte[i] = static_cast<uint8_t>((palette[i] & 63) * 4);
    chunk(file, "PLTE", plte);
    // Each row starts with its filter type, 0 (none).
    Bytes raw;
    // One byte more than width per row, for the filter type.
    raw.reserve(static_cast<size_t>(width + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + static_cast<size_t>(y) * width,
                   pixels + static_cast<size_t>(y + 1) * width);
    }
    chunk(file, "IDAT", zlib_stored(raw));
    chunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // catches data that failed to reach the disk.
    return std::fclose(out) == 0 && ok;
}

} // namespace demo
