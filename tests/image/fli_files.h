// FLI files built byte by byte for the animation tests: chunks, frames and the header, each
// with whatever sizes and types a test wants, so that damaged files are as easy to make as
// good ones.
#pragma once

#include <cstdint>
#include <vector>

#include "image/picture_files.h"

namespace korvex::test::fli_bytes {

inline void append16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void append32(Bytes& b, uint32_t v) {
    append16(b, static_cast<uint16_t>(v));
    append16(b, static_cast<uint16_t>(v >> 16));
}

// A chunk: its size (6 + the data unless `size` is given), type and data.
inline Bytes chunk(uint16_t type, const Bytes& data, int64_t size = -1) {
    Bytes b;
    append32(b, size < 0 ? static_cast<uint32_t>(6 + data.size()) : static_cast<uint32_t>(size));
    append16(b, type);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A frame of the chunks given; its size is the header's 16 bytes and the chunks unless given,
// its chunk count the number of chunks unless given.
inline Bytes frame(const std::vector<Bytes>& chunks, uint16_t type = 0xF1FA, int64_t size = -1,
                   int count = -1) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    append32(b, size < 0 ? static_cast<uint32_t>(16 + body.size()) : static_cast<uint32_t>(size));
    append16(b, type);
    append16(b, static_cast<uint16_t>(count < 0 ? chunks.size() : count));
    b.resize(16, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

struct Header {
    uint16_t speed = 0;
    int frames = -1; // the number of frames given unless set
    uint16_t magic = 0xAF11, width = 320, height = 200, depth = 8;
};

inline Bytes file(const std::vector<Bytes>& frames, const Header& h = {}) {
    Bytes b;
    append32(b, 0);
    append16(b, h.magic);
    append16(b, static_cast<uint16_t>(h.frames < 0 ? frames.size() : h.frames));
    append16(b, h.width);
    append16(b, h.height);
    append16(b, h.depth);
    append16(b, 0);
    append16(b, h.speed);
    b.resize(128, 0);
    for (const Bytes& f : frames) b.insert(b.end(), f.begin(), f.end());
    put32(b, 0, static_cast<uint32_t>(b.size()));
    return b;
}

constexpr uint16_t COLOR = 11, LC = 12, BLACK = 13, BRUN = 15, COPY = 16;

inline Bytes copy_chunk(const Bytes& pixels) {
    return chunk(COPY, pixels);
}
inline Bytes filled(uint8_t value) {
    return Bytes(64000, value);
}
// A frame that fills the layer with one value.
inline Bytes fill_frame(uint8_t value) {
    return frame({copy_chunk(filled(value))});
}

// BRUN for the 64,000 pixels given: every line as copies of at most 128 bytes.
inline Bytes brun_chunk(const Bytes& pixels) {
    Bytes d;
    for (int y = 0; y < 200; ++y) {
        d.push_back(3); // 128 + 128 + 64
        for (int x : {0, 128, 256}) {
            int n = x == 256 ? 64 : 128;
            d.push_back(static_cast<uint8_t>(-n));
            d.insert(d.end(), pixels.begin() + y * 320 + x, pixels.begin() + y * 320 + x + n);
        }
    }
    return chunk(BRUN, d);
}

// One COLOR packet: skip, count byte (0 = 256), and the count's colours.
inline void color_packet(Bytes& d, uint8_t skip, uint8_t count, const Bytes& rgb) {
    d.push_back(skip);
    d.push_back(count);
    d.insert(d.end(), rgb.begin(), rgb.end());
}
inline Bytes color_chunk(uint16_t packets, const Bytes& packet_bytes) {
    Bytes d;
    append16(d, packets);
    d.insert(d.end(), packet_bytes.begin(), packet_bytes.end());
    return chunk(COLOR, d);
}

} // namespace korvex::test::fli_bytes
