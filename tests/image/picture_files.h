// Picture files for the image tests: builders that lay out BMP,
// PCX and memory-image files field by field, so a test states only what it changes.
#pragma once

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvex::test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
inline uint16_t get16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline uint32_t get32(const Bytes& b, size_t at) {
    return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}

inline Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A picture as the tests see it: indices row by row from the top, and a palette of 0..63.
struct Picture {
    int width = 0, height = 0;
    Bytes pixels;  // width * height
    Bytes palette; // 768

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Distinct, easily told apart pixels and a palette whose values span 0..63.
inline Picture pattern(int width, int height, int seed = 0) {
    Picture p;
    p.width = width, p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(static_cast<uint8_t>(x * 7 + y * 13 + seed));
    for (int i = 0; i < 768; ++i) p.palette.push_back(static_cast<uint8_t>((i * 5 + seed) % 64));
    return p;
}

// The fields of a BMP header that tests vary; the defaults make what image_save writes.
struct BmpLayout {
    uint32_t info_size = 40;
    int32_t height_sign = 1; // -1: top-down rows
    uint16_t planes = 1, bits = 8;
    uint32_t compression = 0;
    uint32_t entries = 256;    // colour-table entries stored
    uint32_t colours_used = 0; // the header's count
    uint32_t gap = 0;          // bytes between the colour table and the pixels
    int32_t offset_field = -1; // the pixel-data offset written; -1: where the pixels are
    bool last_row_fill = true; // some writers leave out the last row's fill bytes
};

inline Bytes bmp_file(const Picture& p, const BmpLayout& l = {}) {
    uint32_t stride = (p.width + 3u) & ~3u;
    uint32_t table = 14 + l.info_size, pixels = table + 4 * l.entries + l.gap;
    Bytes b(pixels, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, l.offset_field < 0 ? pixels : static_cast<uint32_t>(l.offset_field));
    put32(b, 14, l.info_size);
    put32(b, 18, static_cast<uint32_t>(p.width));
    put32(b, 22, static_cast<uint32_t>(p.height * l.height_sign));
    put16(b, 26, l.planes);
    put16(b, 28, l.bits);
    put32(b, 30, l.compression);
    put32(b, 34, stride * p.height);
    put32(b, 46, l.colours_used);
    for (uint32_t i = 0; i < l.entries; ++i) {
        b[table + 4 * i] = static_cast<uint8_t>(p.palette[3 * i + 2] << 2);
        b[table + 4 * i + 1] = static_cast<uint8_t>(p.palette[3 * i + 1] << 2);
        b[table + 4 * i + 2] = static_cast<uint8_t>(p.palette[3 * i] << 2);
    }
    for (int k = 0; k < p.height; ++k) {
        int y = l.height_sign < 0 ? k : p.height - 1 - k;
        for (int x = 0; x < p.width; ++x) b.push_back(p.at(x, y));
        if (l.last_row_fill || k < p.height - 1) b.resize(b.size() + stride - p.width, 0);
    }
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// The OS/2 form: a 12-byte info header with 16-bit sizes, then `entries` 3-byte colour entries
// (blue, green, red) and the rows, bottom first.
inline Bytes os2_bmp_file(const Picture& p, uint32_t entries = 256, uint16_t bits = 8) {
    uint32_t stride = (p.width + 3u) & ~3u, pixels = 26 + 3 * entries;
    Bytes b(pixels, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, pixels);
    put32(b, 14, 12);
    put16(b, 18, static_cast<uint16_t>(p.width));
    put16(b, 20, static_cast<uint16_t>(p.height));
    put16(b, 22, 1);
    put16(b, 24, bits);
    for (uint32_t i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c)
            b[26 + 3 * i + c] = static_cast<uint8_t>(p.palette[3 * i + 2 - c] << 2);
    for (int k = 0; k < p.height; ++k) {
        for (int x = 0; x < p.width; ++x) b.push_back(p.at(x, p.height - 1 - k));
        b.resize(b.size() + stride - p.width, 0);
    }
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// A PCX header; the coded lines and the palette are appended by the caller or by pcx_file.
inline Bytes pcx_header(int width, int height, uint16_t bytes_per_line, uint8_t planes = 1,
                        uint8_t version = 5, uint8_t encoding = 1, uint8_t bits = 8) {
    Bytes b(128, 0);
    b[0] = 10, b[1] = version, b[2] = encoding, b[3] = bits;
    put16(b, 8, static_cast<uint16_t>(width - 1));
    put16(b, 10, static_cast<uint16_t>(height - 1));
    b[65] = planes;
    put16(b, 66, bytes_per_line);
    return b;
}

inline void pcx_palette(Bytes& b, const Bytes& palette) {
    b.push_back(12);
    for (uint8_t v : palette) b.push_back(static_cast<uint8_t>(v << 2));
}

// Every value coded as a run of one, lines of `line` values (padded with 0xEE past the width).
inline Bytes pcx_file(const Picture& p, int line) {
    Bytes b = pcx_header(p.width, p.height, static_cast<uint16_t>(line));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < line; ++x)
            b.push_back(0xC1), b.push_back(x < p.width ? p.at(x, y) : 0xEE);
    pcx_palette(b, p.palette);
    return b;
}

inline Bytes memory_image_sprite(const Picture& p, bool with_palette = true) {
    Bytes b = {0xFD, 'K', 'V', 'X', 0xFE};
    put16(b, 5, static_cast<uint16_t>(p.width * p.height + 4));
    put16(b, 7, static_cast<uint16_t>(p.width * 8));
    put16(b, 9, static_cast<uint16_t>(p.height));
    b.insert(b.end(), p.pixels.begin(), p.pixels.end());
    if (with_palette) b.insert(b.end(), p.palette.begin(), p.palette.end());
    return b;
}

} // namespace korvex::test
