#include "fli_info.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "tool_support.h"

namespace tool {

namespace {

using namespace korvex::fli;
using Bytes = std::vector<uint8_t>;

std::string hex(unsigned v) {
    char s[16];
    std::snprintf(s, sizeof s, "%04Xh", v);
    return s;
}

// Why the library refuses the header, or empty.
std::string header_refusal(const Bytes& f) {
    if (f.size() < HEADER_READ) return "the file is too short for an animation's header";
    uint16_t magic = le16(&f[header::MAGIC]);
    if (magic == 0xAF12) return "an FLC animation (magic AF12h); the library plays FLI (AF11h)";
    if (magic != FILE_MAGIC) return "magic " + hex(magic) + ", not FLI's AF11h";
    unsigned w = le16(&f[header::WIDTH]), h = le16(&f[header::HEIGHT]), d = le16(&f[header::DEPTH]);
    if (w != WIDTH || h != HEIGHT || d != DEPTH)
        return std::to_string(w) + " x " + std::to_string(h) + " at depth " + std::to_string(d) +
               "; the library plays 320 x 200 at depth 8 only";
    return {};
}

// One frame's line: its size and chunks, as far as the bytes hold them. Answers the frame's
// size, or 0 when the frame cannot be walked.
uint32_t list_frame(const Bytes& f, size_t at, const std::string& label) {
    std::printf("  %s at %zu: ", label.c_str(), at);
    if (f.size() - at < FRAME_HEADER_SIZE) {
        std::printf("the file ends inside its header\n");
        return 0;
    }
    uint32_t size = le32(&f[at]);
    uint16_t type = le16(&f[at + 4]);
    unsigned chunks = le16(&f[at + 6]);
    std::printf("%u bytes", size);
    if (size < FRAME_HEADER_SIZE) {
        std::printf(", below its 16-byte header\n");
        return 0;
    }
    if (type != FRAME_MAGIC) {
        std::printf(", type %s (passed over)\n", hex(type).c_str());
        return size;
    }
    if (chunks == 0) std::printf(", no chunks");
    size_t c = at + FRAME_HEADER_SIZE, end = at + size;
    for (unsigned k = 0; k < chunks; ++k) {
        if (c + CHUNK_HEADER_SIZE > end || c + CHUNK_HEADER_SIZE > f.size()) {
            std::printf(", chunk %u runs past the frame", k);
            break;
        }
        uint32_t chunk_size = le32(&f[c]);
        uint16_t chunk_type = le16(&f[c + 4]);
        if (const char* name = chunk_name(chunk_type))
            std::printf(", %s %u", name, chunk_size);
        else
            std::printf(", type %u %u (passed over)", chunk_type, chunk_size);
        if (chunk_size < CHUNK_HEADER_SIZE) break;
        c += chunk_size;
    }
    std::printf("\n");
    return size;
}

} // namespace

bool is_animation(const std::string& path, const std::vector<uint8_t>& head) {
    if (head.size() >= 6) {
        uint16_t magic = le16(&head[header::MAGIC]);
        if (magic == FILE_MAGIC || magic == 0xAF12) return true;
    }
    size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    return ext == ".fli" || ext == ".FLI" || ext == ".flc" || ext == ".FLC";
}

void fli_info(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": Unable to open file");
    Bytes f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::printf("%s\n", path.c_str());
    std::string refusal = header_refusal(f);
    if (!refusal.empty()) {
        uint16_t frames = 0, speed = 0;
        fli_open(path.c_str(), &frames, &speed); // the library's verdict and message
        fail(path + ": " + library_message() + ": " + refusal);
    }
    unsigned frames = le16(&f[header::FRAMES]), speed = le16(&f[header::SPEED]);
    std::printf("  format:  FLI animation, 320 x 200, 256 colours\n");
    std::printf("  frames:  %u\n", frames);
    std::printf("  speed:   %u (%u/70 s after each frame)\n", speed, speed);
    size_t at = HEADER_SIZE;
    for (unsigned i = 0; i < frames && at < f.size(); ++i) {
        uint32_t size = list_frame(f, at, "frame " + std::to_string(i));
        if (size == 0) break;
        at += size;
    }
    if (at < f.size())
        std::printf("  after the last frame: %zu bytes (a ring frame or other data; not played)\n",
                    f.size() - at);

    // The library's own player decides.
    constexpr int16_t layer = LAYER_BASE(0);
    uint16_t n = 0, s = 0;
    if (!base_layer_alloc(0) || fli_open(path.c_str(), &n, &s) != 0)
        fail(path + ": " + library_message());
    for (unsigned i = 0; i < n; ++i) {
        fli_frame_play(layer);
        if (const char* why = fli_problem()) {
            std::string problem = why;
            fli_close();
            std::printf("  plays:   no\n");
            fail(path + ": frame " + std::to_string(i) + " cannot be decoded: " + problem);
        }
    }
    fli_close();
    std::printf("  plays:   yes\n");
}

} // namespace tool
