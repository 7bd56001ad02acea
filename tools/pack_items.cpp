/*
 * Turns one command-line item into the plain contents of a packet. item_parse splits the text into
 * kind, file and name; item_packet then picks a reader by kind, and the reader checks the file and
 * shapes the body that packet_plain puts under a three-letter tag. Pictures, and palettes or
 * pointers taken from pictures, pass through screen layer 0 and are copied off it at once. Errors
 * end the command through fail, so the code after a check can rely on it.
 */
#include "pack_items.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "korvex/korvex.h"
#include "korvex/wav_format.hpp"
#include "tool_support.h"

namespace tool {

using korvex::tools::Bytes;

namespace {

struct Picture {
    int width = 0, height = 0;
    Bytes pixels, palette;
};

bool is_identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// SHIP for "art/ship.bmp"; PACKET_1 for "1.wav".
std::string name_from_file(const std::string& file) {
    std::string stem = std::filesystem::path(file).stem().string(), name;
    for (char c : stem)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    // The prefix makes an identifier of a stem that is empty or starts with a digit. Other
    // characters have become '_' by now: "my-ship.v2.bmp" gives MY_SHIP_V2, since only the last
    // extension is dropped.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "PACKET_" + name;
    return name;
}

Picture picture_read(const std::string& path) {
    Input input(path);
    Loaded l = load(input);
    if (l.result != 0) fail(path + ": " + library_message());
    // Must come before the copy: a layer has 200 rows of 320 bytes, so a larger picture could not
    // be read back from it.
    if (l.width > 320 || l.height > 200)
        fail(path + ": the picture is " + std::to_string(l.width) + " x " +
             std::to_string(l.height) + ", larger than a 320 x 200 layer");
    Picture p;
    p.width = l.width, p.height = l.height;
    const uint8_t* screen = layer_map(0);
    // Layer rows start 320 bytes apart whatever the picture's width; the copy closes the gaps. For
    // a 16 x 16 picture, row 1 is read from offset 320 and lands at offset 16.
    for (int y = 0; y < p.height; ++y)
        p.pixels.insert(p.pixels.end(), screen + 320 * y, screen + 320 * y + p.width);
    p.palette.assign(l.palette, l.palette + 768);
    return p;
}

Bytes palette_read(const std::string& path) {
    Bytes raw = file_read_all(path);
    // The length alone tells a raw palette, 256 colours of 3 values, from a picture.
    if (raw.size() != 768) return picture_read(path).palette;
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] > 63)
            fail(path + ": byte " + std::to_string(i) + " is " + std::to_string(raw[i]) +
                 "; a 768-byte palette holds 0 to 63 per value");
    return raw;
}

Bytes blender_read(const std::string& path) {
    Bytes f = file_read_all(path);
    if (f.size() < 6 || std::memcmp(f.data(), "BMap", 4) != 0)
        fail(path + ": not a BMap blender map file");
    uint8_t first = f[4], last = f[5];
    // Without this test, first 5 and last 4 would wrap to a table of 0 bytes and pass the length
    // check below.
    if (first > last) fail(path + ": the first colour lies above the last");
    // 256 bytes for each colour from first to last, both included: 16 to 31 needs 16 * 256 = 4096
    // bytes after the 6-byte header.
    size_t table = (static_cast<size_t>(last - first) + 1) * 256;
    if (f.size() < 6 + table)
        fail(path + ": the file ends before its table of " + std::to_string(table) + " bytes");
    return korvex::tools::blender_body(first, last, f.data() + 6);
}

Bytes cursor_read(const std::string& path) {
    Bytes raw = file_read_all(path);
    if (raw.size() == 64) return raw;
    Picture p = picture_read(path);
    if (p.width != 16 || p.height != 16)
        fail(path + ": a pointer is 64 bytes of masks or a 16 x 16 picture, not " +
             std::to_string(p.width) + " x " + std::to_string(p.height));
    return cursor_masks(p.pixels.data(), 16, p.palette.data());
}

Bytes limited(const std::string& path, Bytes bytes, const char* what) {
    if (bytes.size() > korvex::tools::PACKET_LENGTH_MAX)
        fail(path + ": " + std::to_string(bytes.size()) + " " + what +
             ", more than the 65,535 a packet holds");
    return bytes;
}

} // namespace

Bytes file_read_all(const std::string& path) {
    std::error_code ignored;
    // The error_code form does not throw, so a missing path falls through to the open below, which
    // reports it.
    if (std::filesystem::is_directory(path, ignored)) fail(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(because(path, "cannot be opened"));
    Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) fail(path + ": reading the file failed");
    return b;
}

PackItem item_parse(const std::string& text) {
    // The first colon is the divider, so later ones stay in the file: "data:C:/x.bin" gives the
    // file C:/x.bin.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        fail("'" + text + "': an item is KIND:FILE or KIND:FILE=NAME, KIND one of " + PACK_KINDS);
    PackItem item;
    item.kind = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    const std::string kinds[] = {"font",  "image",   "sprite", "palette",
                                 "sound", "blender", "cursor", "data"};
    if (std::find(std::begin(kinds), std::end(kinds), item.kind) == std::end(kinds))
        fail("'" + item.kind + "': unknown kind; use one of " + PACK_KINDS);
    // A name follows the last '=' when it is a C identifier; otherwise the '=' is the file's.
    size_t eq = rest.rfind('=');
    // An identifier after the last '=' is the name even if a file of the whole text exists: "a=b"
    // means file a, name b. With eq at 0 no file would be left, so that case is passed on.
    if (eq != std::string::npos && eq > 0 && is_identifier(rest.substr(eq + 1))) {
        item.file = rest.substr(0, eq);
        item.name = rest.substr(eq + 1);
    } else if (eq != std::string::npos && eq + 1 < rest.size() && !std::filesystem::exists(rest)) {
        fail("'" + rest.substr(eq + 1) + "': a name is a C identifier (letters, digits, _)");
    } else {
        // Reached with no '=', with one at the very end, or when the whole text names an existing
        // file: "a=b.bmp" then keeps its '=' and is named A_B.
        item.file = rest;
        item.name = name_from_file(rest);
    }
    return item;
}

Bytes item_packet(const PackItem& item) {
    using namespace korvex::tools;
    const std::string& path = item.file;
    if (item.kind == "font") {
        Bytes f = file_read_all(path);
        if (f.size() != FONT_RECORD_SIZE)
            fail(path + ": a font file is 2,305 bytes, this one " + std::to_string(f.size()));
        return packet_plain("FNT", f);
    }
    if (item.kind == "image" || item.kind == "sprite") {
        Picture p = picture_read(path);
        // The 320 x 200 limit in picture_read lets both sizes fit 16 bits. Image and sprite items
        // give the same packet.
        return packet_plain("IMG", image_body(static_cast<uint16_t>(p.width),
                                              static_cast<uint16_t>(p.height), p.pixels.data()));
    }
    if (item.kind == "palette") return packet_plain("PAL", palette_read(path));
    if (item.kind == "sound") {
        Bytes f = file_read_all(path), samples;
        // A file that is no RIFF WAVE is taken whole as raw samples. The length limit then counts
        // samples only, not a WAV file's headers.
        if (!wav_samples(path, f, samples)) samples = f;
        return packet_plain("SND", length_body(limited(path, samples, "samples")));
    }
    if (item.kind == "blender") return packet_plain("BMA", blender_read(path));
    if (item.kind == "cursor") return packet_plain("CUR", cursor_read(path));
    return packet_plain("USR", length_body(limited(path, file_read_all(path), "bytes")));
}

bool wav_samples(const std::string& path, const Bytes& f, Bytes& samples) {
    namespace wav = korvex::wav;
    if (f.size() < wav::RIFF_HEADER_SIZE || !wav::is_riff_wave(f.data())) return false;
    // The library's own reading of the chunks. A packet keeps no rate (it is given to
    // sound_play), so only the samples' kind counts: 8-bit mono PCM.
    wav::MemorySource source(f.data(), f.size());
    // The first callback ignores what it is given; the second accepts or refuses the format. Its
    // text is not shown, because the format_refused case builds a message from w.refused.
    wav::Walk w = wav::walk(
        source, [](const uint8_t*, uint64_t, uint32_t) {},
        [](const wav::Format& format) {
            return format.tag == wav::FORMAT_PCM && format.channels == 1 && format.bits == 8
                       ? ""
                       : "not 8-bit mono PCM";
        });
    switch (w.problem) {
    case wav::Problem::none:
    case wav::Problem::data_too_long: break; // the packet's own limit tells it
    case wav::Problem::format_refused:
        fail(path + ": the library plays 8-bit mono PCM sounds; this WAV file has format " +
             std::to_string(w.refused.tag) + ", " + std::to_string(w.refused.channels) +
             " channels, " + std::to_string(w.refused.bits) + " bits");
    case wav::Problem::format_short:
    case wav::Problem::past_end:
        fail(path + ": its " +
             (std::memcmp(w.chunk_id, "fmt ", 4) == 0 ? "format"
                                                      : "'" + std::string(w.chunk_id) + "'") +
             " chunk is cut short");
    case wav::Problem::data_before_format:
        fail(path + ": its data chunk comes before the format chunk");
    default: fail(path + ": a WAV file without a data chunk");
    }
    // Keeps the copy below inside the file: with data at 44 in a 120-byte file only 76 bytes can
    // follow, so a stated length of 100 fails here.
    if (w.data_length > f.size() - w.data_at) fail(path + ": its data chunk is cut short");
    samples.assign(f.begin() + static_cast<long>(w.data_at),
                   f.begin() + static_cast<long>(w.data_at + w.data_length));
    return true;
}

Bytes wav_file(const Bytes& samples, uint32_t rate) {
    auto size = static_cast<uint32_t>(samples.size());
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4), korvex::le32_store(h + 4, 36 + size), std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4), korvex::le32_store(h + 16, 16);
    korvex::le16_store(h + 20, korvex::wav::FORMAT_PCM), korvex::le16_store(h + 22, 1);
    korvex::le32_store(h + 24, rate), korvex::le32_store(h + 28, rate);
    korvex::le16_store(h + 32, 1), korvex::le16_store(h + 34, 8);
    std::memcpy(h + 36, "data", 4), korvex::le32_store(h + 40, size);
    // The data length in the header keeps the true count: 5 samples make a 50-byte file whose data
    // chunk says 5.
    Bytes w(sizeof h + size + (size & 1), 0); // an odd size padded by a byte
    std::memcpy(w.data(), h, sizeof h);
    std::copy(samples.begin(), samples.end(), w.begin() + sizeof h);
    return w;
}

// Returns 16 screen words, then 16 pointer words, one per row. A transparent pixel sets its screen
// bit, a white one its pointer bit and a black one neither. Index 0 alone is transparent, whatever
// its colour; black at another index stays black.
Bytes cursor_masks(const uint8_t* pixels, int stride, const uint8_t* palette) {
    Bytes masks(64, 0);
    for (int y = 0; y < 16; ++y) {
        uint16_t screen = 0, pointer = 0;
        for (int x = 0; x < 16; ++x) {
            uint8_t c = pixels[y * stride + x];
            // The leftmost pixel is the top bit: x = 0 gives 0x8000, x = 3 gives 0x1000.
            uint16_t bit = static_cast<uint16_t>(0x8000 >> x);
            int light = palette[3 * c] + palette[3 * c + 1] + palette[3 * c + 2];
            if (c == 0)
                screen |= bit;
            else if (light >= 96)
                pointer |= bit;
        }
        // Words are stored low byte first: a row of 0x8001 becomes 0x01, 0x80.
        masks[2 * y] = static_cast<uint8_t>(screen), masks[2 * y + 1] = screen >> 8;
        masks[32 + 2 * y] = static_cast<uint8_t>(pointer), masks[33 + 2 * y] = pointer >> 8;
    }
    return masks;
}

} // namespace tool
