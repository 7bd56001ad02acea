// Writing datafiles: the exact inverse of the library's reader.
//
// A packet is its kind tag (three letters and FEh) and body, run-length coded (runs of 3 or
// more values, and every FFh value, as the escape FFh, count, value; a count of 0 stands for
// 256) and scrambled (each stored byte is the coded byte plus the password character whose
// turn it is, from the first character again at every packet). The file is "KVXPaCk", a byte
// that makes the reader accept exactly the ids 0 to n - 1 (n - 2: the reader's limit is that
// byte plus 1), the directory of 32-bit offsets, then the packets in id order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::tools {

using Bytes = std::vector<uint8_t>;

constexpr size_t DATAFILE_PACKETS_MAX = 128; // ids 0 to 127
constexpr size_t PASSWORD_MAX = 8;
constexpr uint32_t PACKET_LENGTH_MAX = 65535; // sound and user-data lengths

// Tag and body of a packet before coding: kind is "FNT", "IMG", "SND", "PAL", "BMA", "CUR" or
// "USR".
Bytes packet_plain(const char kind[3], const Bytes& body);
// Bodies of the kinds with size fields.
Bytes image_body(uint16_t width, uint16_t height, const uint8_t* pixels);
Bytes length_body(const Bytes& bytes); // sound samples or user data, length first (big-endian)
Bytes blender_body(uint8_t first, uint8_t last, const uint8_t* table);

// Run-length coding alone, and scrambling alone (the password as the reader keeps it: cut at
// 8 characters and at a zero byte).
Bytes run_code(const Bytes& plain);
void scramble(Bytes& coded, std::string_view password);

// A whole datafile of the plain packets, ids in their order. At most 128 packets.
Bytes datafile_build(const std::vector<Bytes>& plain_packets, std::string_view password);

// What the reader keeps of a password.
std::string password_kept(std::string_view password);

} // namespace korvex::tools
