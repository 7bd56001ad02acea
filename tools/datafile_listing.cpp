#include "datafile_listing.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "korvex/byte_order.hpp"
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

PacketKind kind_of(int16_t id, uint16_t& width, uint16_t& height) {
    uint8_t tag[4];
    if (packet_tag(id, tag, &width, &height) != 0 || tag[3] != TAG_END) return PacketKind::unknown;
    for (const Tag& t : TAGS)
        if (std::memcmp(tag, t.text, 3) == 0) return t.kind;
    return PacketKind::unknown;
}

// Stored sizes from the directory: up to the next packet's offset, or the end of the file.
// Only the directory is read, whatever the file's size.
std::vector<uint32_t> stored_sizes(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff end_at = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    uint64_t file_size = end_at > 0 ? static_cast<uint64_t>(end_at) : 0;
    std::vector<uint8_t> directory(4 * count);
    in.seekg(8);
    in.read(reinterpret_cast<char*>(directory.data()),
            static_cast<std::streamsize>(directory.size()));
    size_t listed = in ? count : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)) / 4;
    std::vector<uint32_t> offsets;
    for (size_t id = 0; id < listed; ++id) offsets.push_back(korvex::le32(&directory[4 * id]));
    std::vector<uint32_t> sizes(count, 0);
    uint32_t last = static_cast<uint32_t>(std::min<uint64_t>(file_size, UINT32_MAX));
    for (size_t id = 0; id < offsets.size(); ++id) {
        uint32_t end = last;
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

std::string no_known_kind(const std::string& path, const std::vector<PacketFacts>& packets,
                          bool password_given) {
    for (const PacketFacts& p : packets)
        if (p.kind != PacketKind::unknown) return "";
    if (packets.empty()) return "";
    return path + ": no packet has a known kind, so the password is " +
           (password_given ? "wrong (or the file is damaged)"
                           : "missing: give it with --password-file FILE or --password PW");
}

std::vector<PacketFacts> datafile_packets(const std::string& path, const std::string& password) {
    require_readable(path);
    if (datafile_open(path.c_str(), password.c_str()) != 0) fail(path + ": " + library_message());
    // The reader accepts ids up to the header's limit, and never above 255.
    int last = packet_count() - 1;
    std::vector<uint32_t> stored = stored_sizes(path, last < 0 ? 0 : last + 1);
    std::vector<PacketFacts> packets;
    for (int16_t id = 0; id <= last; ++id) {
        PacketFacts p;
        p.id = id;
        p.kind = kind_of(id, p.width, p.height);
        if (p.kind != PacketKind::unknown && packet_size(id, &p.size) != 0)
            p.kind = PacketKind::unknown;
        p.stored = stored[static_cast<size_t>(id)];
        packets.push_back(p);
    }
    return packets;
}

} // namespace tool
