/*
 * Lists an FLI animation's header, frames and chunks, then has the library decode the frames to
 * say whether it plays. The listing follows the size fields and decodes no pixels, so it can look
 * whole for a file that the library then refuses. A header the library does not take ends the
 * command before any frame is listed. Code after a call to fail relies on it not returning.
 */
#include "fli_info.h"

#include <cstdio>
#include <fstream>

#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "tool_support.h"

namespace tool {

namespace {

using namespace korvex::fli;

std::string hex(unsigned v) {
    char s[16];
    std::snprintf(s, sizeof s, "%04Xh", v);
    return s;
}

// The file read a header at a time: a frame's chunks are listed from their headers alone, so
// an animation of any length is listed in a few bytes of memory.
class Reader {
  public:
    // tellg answers -1 when the file did not open, which leaves the size at 0.
    explicit Reader(const std::string& path) : in_(path, std::ios::binary) {
        in_.seekg(0, std::ios::end);
        std::streamoff end = in_.tellg();
        size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    // This is the stream's error state, so it tells of the opening only when asked before any
    // read.
    bool open() const { return static_cast<bool>(in_); }
    uint64_t size() const { return size_; }
    // n bytes at `at`; false when the file ends before them.
    bool read(uint64_t at, uint8_t* into, size_t n) {
        // Subtracting, rather than adding n to `at`, cannot overflow, and the first test keeps the
        // subtraction from wrapping. With 100 bytes, 6 at 98 are refused because only 2 remain.
        if (at > size_ || size_ - at < n) return false;
        // An earlier failed read would otherwise make this seek fail too.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in_.gcount()) == n;
    }

  private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

// Why the library refuses the header, or empty.
std::string header_refusal(Reader& in, const uint8_t* h) {
    // This must come first: the caller does not check its read, and for a file this short h holds
    // only zeros.
    if (in.size() < HEADER_READ) return "the file is too short for an animation's header";
    uint16_t magic = le16(h + header::MAGIC);
    if (magic == 0xAF12) return "an FLC animation (magic AF12h); the library plays FLI (AF11h)";
    if (magic != FILE_MAGIC) return "magic " + hex(magic) + ", not FLI's AF11h";
    unsigned w = le16(h + header::WIDTH), ht = le16(h + header::HEIGHT),
             d = le16(h + header::DEPTH);
    if (w != WIDTH || ht != HEIGHT || d != DEPTH)
        return std::to_string(w) + " x " + std::to_string(ht) + " at depth " + std::to_string(d) +
               "; the library plays 320 x 200 at depth 8 only";
    return {};
}

// One frame's line: its size and chunks, as far as the file holds them. Answers the frame's
// size, or 0 when the frame cannot be walked.
uint32_t list_frame(Reader& in, uint64_t at, const std::string& label) {
    std::printf("  %s at %llu: ", label.c_str(), static_cast<unsigned long long>(at));
    uint8_t h[FRAME_HEADER_SIZE];
    if (!in.read(at, h, sizeof h)) {
        std::printf("the file ends inside its header\n");
        return 0;
    }
    uint32_t size = le32(h);
    uint16_t type = le16(h + 4);
    unsigned chunks = le16(h + 6);
    std::printf("%u bytes", size);
    // Such a size would put the next frame inside this header, or at 0 leave the walk standing
    // still, so 0 is answered to stop it.
    if (size < FRAME_HEADER_SIZE) {
        std::printf(", below its 16-byte header\n");
        return 0;
    }
    // A frame of another type still has a usable size, so the walk steps over it and goes on.
    if (type != FRAME_MAGIC) {
        std::printf(", type %s (passed over)\n", hex(type).c_str());
        return size;
    }
    if (chunks == 0) std::printf(", no chunks");
    // Both are 64-bit, so a frame size near 4 GB does not wrap.
    uint64_t c = at + FRAME_HEADER_SIZE, end = at + size;
    for (unsigned k = 0; k < chunks; ++k) {
        uint8_t ch[CHUNK_HEADER_SIZE];
        // The frame's stated end and the file's real end are separate limits. For a frame of 30
        // bytes at 128, chunks start at 144 and must end by 158; after one of 10 bytes, another
        // header would need 154 to 160, so the list stops.
        if (c + CHUNK_HEADER_SIZE > end || !in.read(c, ch, sizeof ch)) {
            std::printf(", chunk %u runs past the frame", k);
            break;
        }
        uint32_t chunk_size = le32(ch);
        uint16_t chunk_type = le16(ch + 4);
        if (const char* name = chunk_name(chunk_type))
            std::printf(", %s %u", name, chunk_size);
        else
            std::printf(", type %u %u (passed over)", chunk_type, chunk_size);
        // A size below the chunk's own header gives no place for the next chunk. Only this frame's
        // list ends; its size is still returned, so later frames are listed.
        if (chunk_size < CHUNK_HEADER_SIZE) break;
        c += chunk_size;
    }
    std::printf("\n");
    return size;
}

// The library's verdict: every frame played by its own player, one at a time (a count of 0
// by fli_play, which plays the first frame once).
void library_verdict(const std::string& path, uint16_t count, uint32_t played) {
    // The layer is allocated before anything is played because the frames are drawn into it. They
    // are played in order from the first, since an LC frame holds only changes from the one
    // before.
    constexpr int16_t layer = LAYER_BASE(0);
    if (!base_layer_alloc(0)) fail(path + ": " + library_message());
    // Ending here means the count of 0 handled below has a frame to play.
    if (played == 0) {
        std::printf("  plays:   no\n");
        fail(path + ": the animation has no frames");
    }
    if (count == 0) {
        if (fli_play(path.c_str(), layer, 0, 0) == 0) return (void)std::printf("  plays:   yes\n");
        // fli_problem can answer null, which must not reach std::string, so the library's general
        // message stands in.
        std::string why = fli_problem() ? fli_problem() : library_message();
        std::printf("  plays:   no\n");
        fail(path + ": frame 0 cannot be decoded: " + why);
    }
    uint16_t n = 0, s = 0;
    if (fli_open(path.c_str(), &n, &s) != 0) fail(path + ": " + library_message());
    for (unsigned i = 0; i < n; ++i) {
        fli_frame_play(layer);
        if (const char* why = fli_problem()) {
            // Copied before fli_close, so the message does not depend on what closing does to the
            // library's text.
            std::string problem = why;
            fli_close();
            std::printf("  plays:   no\n");
            fail(path + ": frame " + std::to_string(i) + " cannot be decoded: " + problem);
        }
    }
    fli_close();
    std::printf("  plays:   yes\n");
}

} // namespace

// The magic is tried first, then the name, so a damaged file with an animation's extension still
// gets its header explained. FLC counts as well, which lets header_refusal name it.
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
    Reader in(path);
    if (!in.open()) fail(path + ": Unable to open file");

    std::printf("%s\n", path.c_str());
    uint8_t h[HEADER_READ] = {};
    in.read(0, h, sizeof h);
    std::string refusal = header_refusal(in, h);
    if (!refusal.empty()) {
        uint16_t frames = 0, speed = 0;
        // Called for the message it leaves in library_message; the two values are not used.
        fli_open(path.c_str(), &frames, &speed); // the library's verdict and message
        fail(path + ": " + library_message() + ": " + refusal);
    }
    uint16_t count = le16(h + header::FRAMES);
    unsigned speed = le16(h + header::SPEED);
    // The number of frames to play can differ from the header's count: a count of 0 may still mean
    // one.
    uint32_t played = frames_played(count, in.size());
    std::printf("  format:  FLI animation, 320 x 200, 256 colours\n");
    if (count == 0)
        std::printf("  frames:  0 (%s)\n",
                    played ? "the first frame is played once" : "and the file holds none");
    else
        std::printf("  frames:  %u\n", static_cast<unsigned>(count));
    std::printf("  speed:   %u (%u/70 s after each frame)\n", speed, speed);
    uint64_t at = HEADER_SIZE;
    // The walk also stops at the end of the file, so fewer frames may be listed than the header
    // promises.
    for (uint32_t i = 0; i < played && at < in.size(); ++i) {
        uint32_t size = list_frame(in, at, "frame " + std::to_string(i));
        if (size == 0) break;
        // A nonzero size is at least 16, so `at` moves forward. A last frame claiming too much
        // carries it past the end, and nothing is then reported as left over.
        at += size;
    }
    if (at < in.size())
        std::printf("  after the last frame: %llu bytes (a ring frame or other data; not played)\n",
                    static_cast<unsigned long long>(in.size() - at));
    // Comes last because it may end in fail, and the listing should be printed by then.
    library_verdict(path, count, played);
}

} // namespace tool
