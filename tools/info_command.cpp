// korvex info IN: what a file is, told by its content: a picture's format, size and palette as
// the library reads them, a blender map's colours, a datafile, a font; or why the library
// refuses the file and what to do about it.
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "file_kinds.h"
#include "fli_info.h"
#include "foreign_facts.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "picture_header.h"
#include "platform/host/files.h"
#include "sound_info.h"
#include "tool_support.h"
#include "wav_facts.h"

namespace {

// One pass over the whole picture, however large: the indices its pixels use and the palette
// entries the file stores.
struct Survey {
    uint8_t used[256] = {};
    uint32_t stored = 0;
    int16_t result = 0, width = 0, height = 0;

    int count_used() const {
        int n = 0;
        for (uint8_t u : used) n += u;
        return n;
    }
};

// What the file is first, on stdout; then, when the library does not take it, why (status 1).
void print_kind(const std::string& name, const tool::KindFacts& k) {
    std::printf("%s\n  format:  %s\n", name.c_str(), k.kind.c_str());
    for (const std::string& line : k.facts) std::printf("  %s\n", line.c_str());
    if (!k.refusal.empty()) {
        std::fflush(stdout);
        tool::fail(name + ": " + k.kind + ": " + k.refusal);
    }
}

bool looks_like_text(const std::vector<uint8_t>& head) {
    for (uint8_t c : head)
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') return false;
    return true;
}

// The whole file when it is small enough to count its colours, else the part where the headers
// of today's pictures say their size.
std::vector<uint8_t> first_bytes(const tool::Input& input) {
    constexpr size_t WHOLE = size_t{64} << 20, HEAD = size_t{1} << 20;
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(input.path(), "rb")) {
        bytes.resize(WHOLE + 1);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    if (bytes.size() > WHOLE) bytes.resize(HEAD); // too large to decode here: its header only
    return bytes;
}

// A picture the library refuses: what it is, as far as its header or a decoder of today's
// pictures tells (format, size, colours), then why it is refused and what makes one it reads.
[[noreturn]] void refused_picture(const tool::Input& input, const tool::HeaderFacts& facts,
                                  const std::string& why) {
    const std::string& name = input.name();
    if (facts.format == "empty file") tool::fail(name + ": " + why);
    std::optional<tool::ForeignFacts> foreign = tool::foreign_facts(first_bytes(input));
    if (facts.format == "unknown" && !foreign) {
        std::vector<uint8_t> head = input.head();
        tool::fail(name + ": " +
                   (looks_like_text(head) ? "a text file" : "an unknown kind of file") +
                   ", not one the library reads (pictures, FLI animations, WAV sounds, blender "
                   "maps, datafiles, fonts)");
    }
    // The header reader names PNG, GIF and JPEG only; the decoder tells more of them.
    bool named_only = facts.format == "unknown" || facts.format.rfind("a ", 0) == 0;
    std::printf("%s\n  format:  %s\n", name.c_str(),
                (named_only && foreign ? foreign->format : facts.format).c_str());
    if (foreign) {
        std::printf("  size:    %d x %d\n", foreign->width, foreign->height);
        if (!foreign->colours.empty()) std::printf("  colours: %s\n", foreign->colours.c_str());
    }
    std::fflush(stdout);
    if (facts.format == "unknown")
        tool::fail(name + ": " + why + ": a " + foreign->format +
                   " picture: the library reads 8-bit BMP, 8-bit PCX and its memory-image "
                   "format; make one with korvex convert IN OUT.bmp (--colours N or --palette "
                   "FILE to choose the colours)");
    tool::fail(name + ": " + why);
}

void info(const std::string& name) {
    tool::Input input(name);
    if (tool::looks_like_wav(input.path())) return sound_info(input.path());
    if (tool::is_animation(input.path(), input.head())) return tool::fli_info(input.path());
    std::vector<uint8_t> head = input.head();
    korvex::host::PathInfo file;
    uint64_t size = korvex::host::path_info(input.path(), file) ? file.size : 0;
    if (std::optional<tool::KindFacts> k = tool::file_kind(head, size, input.path()))
        return print_kind(name, *k);

    Survey s;
    uint8_t palette[768];
    s.result = image_survey(input.path(), s.used, &s.stored, palette, &s.width, &s.height);
    if (s.result == 1) tool::fail(name + ": " + tool::library_message());
    if (s.result != 0 && size == FONT_RECORD_SIZE) {
        std::vector<uint8_t> all = tool::read_all(input);
        return print_kind(name, *tool::font_file(size, all.back()));
    }
    tool::HeaderFacts facts = tool::inspect_header(head);
    if (s.result == 3)
        refused_picture(
            input, facts,
            tool::library_message() +
                (facts.refusal.empty() || facts.format == "unknown" ? "" : ": " + facts.refusal));
    if (s.result == 2)
        refused_picture(input, facts,
                        tool::library_message() + " (the file is damaged or ends before its data)");

    std::printf("%s\n", name.c_str());
    std::printf("  format:  %s\n", facts.format.c_str());
    std::printf("  size:    %d x %d%s\n", s.width, s.height,
                s.width > 320 || s.height > 200
                    ? " (larger than a 320 x 200 layer: a load keeps the part that fits)"
                    : "");
    std::printf("  palette: %u %s stored, %d used by the pixels\n", s.stored,
                s.stored == 1 ? "entry" : "entries", s.count_used());
    std::printf("  library: image_load reads it\n");
}

} // namespace

void add_info_command(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand("info", "");
    tool::describe(sub, "Tell what a file is and whether the library reads it",
                   "Told by the file's content: pictures (format, size, palette entries), also "
                   "PNG, GIF, JPEG and TGA ones, FLI animations (frames, chunks), WAV sounds, "
                   "blender maps, datafiles, fonts. For a file the library refuses: what it "
                   "is, why, and the command that makes one it reads (status 1). IN may be a "
                   "pipe, e.g. /dev/stdin.",
                   "  korvex info sprite.bmp\n  korvex info /dev/stdin < shot.pcx");
    sub->add_option("IN", *path, "file to look at")->required();
    sub->callback([path] { info(*path); });
}
