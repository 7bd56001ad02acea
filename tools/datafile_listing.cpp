/*
 * Describes each packet of a datafile by combining two sources. datafile_packets opens the file
 * through the library, which then answers for tags, image dimensions and unpacked sizes by id. The
 * coded sizes come from reading the same file again and comparing the offsets in its directory.
 */
#include "datafile_listing.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "korvex/korvex.h"
#include "tool_support.h"

namespace tool {

namespace {

struct Tag {
    const char* text;
    PacketKind kind;
};
constexpr Tag TAGS[] = {{"FNT", PacketKind::font},    {"IMG", PacketKind::image},
                        {"SND", PacketKind::sound},   {"PAL", PacketKind::palette},
                        {"BMA", PacketKind::blender}, {"CUR", PacketKind::cursor},
                        {"USR", PacketKind::data}};

constexpr uint8_t TAG_END = 0xFE;

// Gives unknown when the library call fails, the fourth tag byte is not FEh, or the three letters
// are not in TAGS. The dimensions are whatever packet_tag writes.
PacketKind kind_of(int16_t id, uint16_t& width, uint16_t& height) {
    uint8_t tag[4];
    if (packet_tag(id, tag, &width, &height) != 0 || tag[3] != TAG_END) return PacketKind::unknown;
    for (const Tag& t : TAGS)
        if (std::memcmp(tag, t.text, 3) == 0) return t.kind;
    return PacketKind::unknown;
}

// Stored sizes from the directory: up to the next packet's offset, or the end of the file.
std::vector<uint32_t> stored_sizes(const std::string& path, size_t count) {
    // If the file cannot be opened here the buffer is empty, no offsets are collected, and every
    // size stays 0.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> offsets;
    // An entry is read only if all four of its bytes, from 8 + 4 * id, lie in the file; ids beyond
    // that keep size 0.
    for (size_t id = 0; id < count && 12 + 4 * id <= f.size(); ++id) {
        size_t at = 8 + 4 * id;
        offsets.push_back(f[at] | f[at + 1] << 8 | f[at + 2] << 16 |
                          static_cast<uint32_t>(f[at + 3]) << 24);
    }
    std::vector<uint32_t> sizes(count, 0);
    for (size_t id = 0; id < offsets.size(); ++id) {
        uint32_t end = static_cast<uint32_t>(f.size());
        // Offsets need not ascend, so the nearest larger one is searched for among them all.
        // Offsets 20, 50 and 35 in an 80-byte file give sizes 15, 30 and 15. An offset at or past
        // the end gives 0.
        for (uint32_t o : offsets)
            if (o > offsets[id]) end = std::min(end, o);
        sizes[id] = offsets[id] < end ? end - offsets[id] : 0;
    }
    return sizes;
}

} // namespace

const char* kind_name(PacketKind kind) {
    switch (kind) {
    case PacketKind::font: return "font";
    case PacketKind::image: return "image";
    case PacketKind::sound: return "sound";
    case PacketKind::palette: return "palette";
    case PacketKind::blender: return "blender";
    case PacketKind::cursor: return "cursor";
    case PacketKind::data: return "data";
    case PacketKind::unknown: break;
    }
    return "unknown";
}

std::vector<PacketFacts> datafile_packets(const std::string& path, const std::string& password) {
    if (datafile_open(path.c_str(), password.c_str()) != 0) fail(path + ": " + library_message());
    // The reader accepts ids up to the header's limit, and never above 255.
    int last = packet_count() - 1;
    // With no packets last is -1, so the count passed is 0 and the result is empty.
    std::vector<uint32_t> stored = stored_sizes(path, last < 0 ? 0 : last + 1);
    std::vector<PacketFacts> packets;
    for (int16_t id = 0; id <= last; ++id) {
        PacketFacts p;
        p.id = id;
        p.kind = kind_of(id, p.width, p.height);
        // A packet with a known tag whose size the library cannot give is also listed as unknown.
        if (p.kind != PacketKind::unknown && packet_size(id, &p.size) != 0)
            p.kind = PacketKind::unknown;
        p.stored = stored[static_cast<size_t>(id)];
        packets.push_back(p);
    }
    return packets;
}

} // namespace tool
