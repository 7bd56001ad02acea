/*
 * Builds a whole datafile in memory. The body functions lay out a packet's fields, packet_plain
 * puts the tag before them, and datafile_build run-codes and scrambles each packet while filling
 * in the directory. Sizes the format cannot hold are refused with std::length_error.
 */
#include "datafile_coder.h"

#include <algorithm>
#include <stdexcept>

#include "korvex/byte_order.hpp"

namespace korvex::tools {

namespace {

constexpr uint8_t ESCAPE = 0xFF;

void put_big_endian32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

} // namespace

Bytes packet_plain(const char kind[3], const Bytes& body) {
    Bytes p{static_cast<uint8_t>(kind[0]), static_cast<uint8_t>(kind[1]),
            static_cast<uint8_t>(kind[2]), 0xFE};
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

Bytes image_body(uint16_t width, uint16_t height, const uint8_t* pixels) {
    Bytes b;
    korvex::le16_append(b, width);
    korvex::le16_append(b, height);
    b.insert(b.end(), pixels, pixels + static_cast<size_t>(width) * height);
    return b;
}

Bytes length_body(const Bytes& bytes) {
    if (bytes.size() > PACKET_LENGTH_MAX) throw std::length_error("more than 65,535 bytes");
    Bytes b;
    put_big_endian32(b, static_cast<uint32_t>(bytes.size()));
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
}

Bytes blender_body(uint8_t first, uint8_t last, const uint8_t* table) {
    // The caller must pass last no lower than first, and 256 table bytes for each colour in that
    // range.
    size_t colours = static_cast<size_t>(last - first) + 1;
    Bytes b{static_cast<uint8_t>(colours)}; // 256 colours store 0
    b.insert(b.end(), table, table + colours * 256);
    return b;
}

Bytes run_code(const Bytes& plain) {
    Bytes out;
    out.reserve(plain.size() + plain.size() / 8 + 16);
    for (size_t i = 0; i < plain.size();) {
        uint8_t v = plain[i];
        size_t j = i;
        while (j < plain.size() && plain[j] == v) ++j;
        for (size_t left = j - i; left > 0;) {
            size_t take = std::min<size_t>(left, 256);
            // A lone FFh must be escaped too, or it would read as the start of a run. A run of 300
            // equal values becomes a count byte of 0 for 256, then one of 44; a run of 258 ends in
            // two plain bytes.
            if (take >= 3 || v == ESCAPE) {
                out.insert(out.end(), {ESCAPE, static_cast<uint8_t>(take), v});
            } else {
                out.insert(out.end(), take, v);
            }
            left -= take;
        }
        i = j;
    }
    return out;
}

std::string password_kept(std::string_view password) {
    std::string_view cut = password.substr(0, password.find('\0'));
    return std::string(cut.substr(0, PASSWORD_MAX));
}

void scramble(Bytes& coded, std::string_view password) {
    std::string key = password_kept(password);
    if (key.empty()) return;
    size_t k = 0;
    for (uint8_t& b : coded) {
        // The sum wraps at 256: FFh plus 'A' (41h) stores 40h.
        b = static_cast<uint8_t>(b + static_cast<uint8_t>(key[k]));
        if (++k == key.size()) k = 0;
    }
}

Bytes datafile_build(const std::vector<Bytes>& plain_packets, std::string_view password) {
    size_t n = plain_packets.size();
    if (n == 0 || n > DATAFILE_PACKETS_MAX)
        throw std::length_error("a datafile holds 1 to 128 packets");
    // Three packets store 1; a single packet wraps to 255.
    Bytes file{'K', 'V', 'X', 'P', 'a', 'C', 'k', static_cast<uint8_t>(n - 2)};
    size_t directory = file.size();
    // Directory space is reserved first, so offsets count from the start of the file: with three
    // packets the first is 8 + 12 = 20.
    file.resize(directory + 4 * n);
    for (size_t id = 0; id < n; ++id) {
        if (file.size() > UINT32_MAX) throw std::length_error("a datafile is at most 4 GB");
        auto offset = static_cast<uint32_t>(file.size());
        // The slot's address is worked out afresh for every packet because the insert below can
        // move the buffer.
        korvex::le32_store(&file[directory + 4 * id], offset);
        Bytes coded = run_code(plain_packets[id]);
        // Scrambling has to follow run coding: the changing key characters would break up the
        // runs.
        scramble(coded, password);
        file.insert(file.end(), coded.begin(), coded.end());
    }
    return file;
}

} // namespace korvex::tools
