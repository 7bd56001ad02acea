/*
 * Unpacks chunk data by walking p towards end, testing that a packet's bytes remain before reading
 * them. In the line decoders, x carries the column from packet to packet through run_fill and
 * run_copy, while p advances by the unclipped count. LC and BRUN give the sign of a packet's size
 * byte opposite meanings. Pixels that LC skips keep their earlier values, so frames must be
 * applied in order.
 */
#include "lib/image/fli_chunks.h"

#include <algorithm>
#include <cstring>

#include "korvex/fli_format.hpp"

namespace korvex::fli {

namespace {

constexpr int ROW = WIDTH;

// Pixels [x, x + n) of a row, cut at its end; answers the new column (at most 320).
inline int run_fill(uint8_t* row, int x, int n, uint8_t value) {
    // x never exceeds 320, so w cannot go negative: at x = 310 a run of 20 writes 10 pixels and
    // answers 320, after which w is 0.
    int w = std::min(n, ROW - x);
    std::memset(row + x, value, static_cast<size_t>(w));
    return x + w;
}
inline int run_copy(uint8_t* row, int x, int n, const uint8_t* from) {
    int w = std::min(n, ROW - x);
    std::memcpy(row + x, from, static_cast<size_t>(w));
    return x + w;
}

} // namespace

const char* color_decode(const uint8_t* p, uint32_t size, platform::Vga& vga) {
    static const char* const short_data = "a COLOR chunk's data ends before its packets do";
    const uint8_t* end = p + size;
    if (size < 2) return short_data;
    unsigned packets = le16(p);
    p += 2;
    unsigned index = 0;
    while (packets-- > 0) {
        if (end - p < 2) return short_data;
        // The skip counts from the end of the previous packet: skip 2, count 3 leaves index at 5,
        // so a following skip of 4 starts at 9.
        index += p[0];
        unsigned count = p[1] ? p[1] : 256;
        p += 2;
        if (static_cast<uint32_t>(end - p) < 3 * count) return short_data;
        if (index < 256) {
            unsigned kept = std::min(count, 256 - index);
            // One index write is enough, as the VGA moves to the next register after three data
            // writes.
            vga.port3c8_write(static_cast<uint8_t>(index));
            for (unsigned i = 0; i < 3 * kept; ++i) vga.port3c9_write(p[i]);
        }
        index += count;
        p += 3 * count;
    }
    return nullptr;
}

const char* lc_decode(const uint8_t* p, uint32_t size, uint8_t* pixels) {
    static const char* const short_data = "an LC chunk's data ends before its lines do";
    const uint8_t* end = p + size;
    if (size < 4) return short_data;
    unsigned first = le16(p), lines = le16(p + 2);
    p += 4;
    // The sum is taken wider than 16 bits and cannot wrap; a first line of 200 or more leaves the
    // loop nothing to do.
    unsigned last = std::min<unsigned>(first + lines, HEIGHT);
    for (unsigned y = first; y < last; ++y) {
        if (p == end) return short_data;
        unsigned packets = *p++;
        uint8_t* row = pixels + y * ROW;
        int x = 0;
        while (packets-- > 0) {
            if (end - p < 2) return short_data;
            x = std::min(x + p[0], ROW);
            // Positive copies n bytes, negative repeats one byte: 0xFD is -3, a run of three.
            int n = static_cast<int8_t>(p[1]);
            p += 2;
            if (n > 0) {
                if (end - p < n) return short_data;
                x = run_copy(row, x, n, p);
                p += n;
            } else if (n < 0) {
                if (p == end) return short_data;
                x = run_fill(row, x, -n, *p++);
            }
        }
    }
    return nullptr;
}

void black_decode(uint8_t* pixels) {
    std::memset(pixels, 0, PIXELS);
}

const char* brun_decode(const uint8_t* p, uint32_t size, uint8_t* pixels) {
    static const char* const short_data = "a BRUN chunk's data ends before its 200 lines do";
    const uint8_t* end = p + size;
    for (int y = 0; y < HEIGHT; ++y) {
        if (p == end) return short_data;
        unsigned packets = *p++;
        uint8_t* row = pixels + y * ROW;
        int x = 0;
        while (packets-- > 0) {
            if (p == end) return short_data;
            // Here positive is the run and negative the copy.
            int n = static_cast<int8_t>(*p++);
            if (n > 0) {
                if (p == end) return short_data;
                x = run_fill(row, x, n, *p++);
            } else if (n < 0) {
                if (end - p < -n) return short_data;
                x = run_copy(row, x, -n, p);
                p += -n;
            }
        }
    }
    return nullptr;
}

const char* copy_decode(const uint8_t* data, uint32_t size, uint8_t* pixels) {
    if (size < PIXELS) return "a COPY chunk holds fewer than 64,000 pixels";
    std::memcpy(pixels, data, PIXELS);
    return nullptr;
}

} // namespace korvex::fli
