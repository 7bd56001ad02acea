// What `korvex list` and `korvex unpack` learn of a datafile's packets through the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

enum class PacketKind { font, image, sound, palette, blender, cursor, data, unknown };

struct PacketFacts {
    int16_t id = 0;
    PacketKind kind = PacketKind::unknown;
    uint16_t width = 0, height = 0; // images
    uint32_t size = 0;              // what unpacking fills (packet_size)
    uint32_t stored = 0;            // coded bytes in the file, up to the next packet
};

const char* kind_name(PacketKind kind);

// Opens the datafile with the library (failing the command with its message) and describes
// every id it accepts. The datafile stays open for the caller.
std::vector<PacketFacts> datafile_packets(const std::string& path, const std::string& password);

// The tag is the only test of the password: when packets there are but none has a known kind,
// the password is missing or wrong. The line that says so, or "" when some packet is known.
std::string no_known_kind(const std::string& path, const std::vector<PacketFacts>& packets,
                          bool password_given);

} // namespace tool
