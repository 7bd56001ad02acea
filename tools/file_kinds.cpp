/*
 * Tells a file's kind by comparing its first bytes with one signature after another, and gathers
 * the facts to print or the reason the library will not take it. A blender map is judged from its
 * header and the file's size, while a datafile is opened through the library itself. Console fonts
 * and gzip files are recognised only to be refused with advice. A font file, having no signature,
 * is matched by size in a separate function.
 */
#include "file_kinds.h"

#include <algorithm>
#include <cstring>

#include "korvex/korvex.h"

namespace tool {

namespace {

// The size test comes first, so memcmp stays inside the buffer and a head shorter than the
// signature is simply no match.
bool starts(const std::vector<uint8_t>& b, const char* magic, size_t n, size_t at = 0) {
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

KindFacts blender_map(const std::vector<uint8_t>& b, uint64_t size) {
    KindFacts k{"blender map (BMap)", {}, ""};
    if (b.size() < 6) {
        k.refusal = "the header is cut short (" + std::to_string(b.size()) + " of 6 bytes)";
        return k;
    }
    // The cast wraps the difference to 0 to 255, so the count is 1 to 256 and not zero or
    // negative: 16 to 31 gives 16, and 200 to 10 gives 67.
    int first = b[4], last = b[5], count = static_cast<uint8_t>(last - first) + 1;
    // Each colour has 256 bytes after the 6-byte header, so 16 colours need 4,102 bytes.
    uint64_t want = 6 + uint64_t(count) * 256;
    k.facts.push_back("colours: " + std::to_string(first) + " to " + std::to_string(last) + " (" +
                      std::to_string(count) + " foreground colours)");
    // The whole file's size is compared, because b holds only its beginning. Bytes after the table
    // are no reason to refuse.
    if (size < want)
        k.refusal = "the file ends before its table (" + std::to_string(size) + " of " +
                    std::to_string(want) + " bytes); make it again with korvex blend";
    else
        k.facts.push_back("library: blender_load reads it into a map of " + std::to_string(count) +
                          " colours");
    return k;
}

KindFacts datafile(const std::vector<uint8_t>& b, const std::string& path) {
    KindFacts k{"datafile (KVXPaCk)", {}, ""};
    if (b.size() < 8) {
        k.refusal = "the header is cut short (" + std::to_string(b.size()) + " of 8 bytes)";
        return k;
    }
    // The ids the reader accepts, as byte 7 gives them (korvex pack writes the count less 2):
    // no password is needed to open the file, only to decode its packets.
    if (datafile_open(path.c_str(), "") != 0) {
        k.refusal = "datafile_open refuses it";
        return k;
    }
    // packet_count takes no argument and speaks of the datafile now open, so it belongs between
    // the open and the close.
    int count = packet_count();
    datafile_close();
    k.facts.push_back("packets: " + std::to_string(count) +
                      (count > 0 ? " (ids 0 to " + std::to_string(count - 1) + ")" : "") +
                      "; korvex list FILE --password-file KEY shows their kinds");
    k.facts.push_back("library: datafile_open opens it");
    return k;
}

KindFacts console_font(const char* form) {
    return {std::string("PSF console font, ") + form,
            {},
            "a console font: the library reads its own 2,305-byte font files; make one with "
            "korvex font IN OUT.fnt"};
}

} // namespace

// Only the exact size matches. A height above 8 is still accepted and just gets a note.
std::optional<KindFacts> font_file(uint64_t size, uint8_t height) {
    if (size != FONT_RECORD_SIZE) return std::nullopt;
    KindFacts k{"font file (256 glyphs of 8 x 8, their widths and a height)", {}, ""};
    k.facts.push_back("height:  " + std::to_string(height) +
                      (height > 8 ? " (drawn as 8: glyphs have 8 rows)" : ""));
    k.facts.push_back("library: font_load reads it (korvex font --preview IN OUT.bmp shows it)");
    return k;
}

// The signatures differ in their first byte, so at most one can match and their order here does
// not matter.
std::optional<KindFacts> file_kind(const std::vector<uint8_t>& b, uint64_t size,
                                   const std::string& path) {
    if (starts(b, "BMap", 4)) return blender_map(b, size);
    if (starts(b, "KVXPaCk", 7)) return datafile(b, path);
    if (starts(b, "\x36\x04", 2)) return console_font("version 1");
    if (starts(b, "\x72\xB5\x4A\x86", 4)) return console_font("version 2");
    if (starts(b, "\x1F\x8B", 2))
        return KindFacts{"gzip-compressed file",
                         {},
                         "compressed: the library reads no compressed files; a gzipped console "
                         "font (.psf.gz) is made a font file by korvex font IN OUT.fnt"};
    // WAV sounds and FLI animations are told before this, by the sound and animation readers
    // (korvex info: sound_info, fli_info).
    return std::nullopt;
}

} // namespace tool
