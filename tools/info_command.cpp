// korvex info IN: what a file is, told by its content: a picture's format, size and palette as
// the library reads them, a blender map's colours, a datafile, a font; or why the library
// refuses the file and what to do about it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "file_kinds.h"
#include "fli_info.h"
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
    // One flag per palette index, 0 or 1. count_used adds them up, so a slot holding a tally of
    // pixels would break its result.
    uint8_t used[256] = {};
    uint32_t stored = 0;
    int16_t result = 0, width = 0, height = 0;

    // Gives the number of distinct indices: a picture whose pixels are 0, 0 and 7 sets two flags
    // and counts as 2.
    int count_used() const {
        int n = 0;
        for (uint8_t u : used) n += u;
        return n;
    }
};

// A kind that carries a refusal ends the command through fail before anything is printed, so a
// refused file leaves no half-written report.
void print_kind(const std::string& name, const tool::KindFacts& k) {
    if (!k.refusal.empty()) tool::fail(name + ": " + k.kind + ": " + k.refusal);
    std::printf("%s\n  format:  %s\n", name.c_str(), k.kind.c_str());
    for (const std::string& line : k.facts) std::printf("  %s\n", line.c_str());
}

void info(const std::string& name) {
    // Reads go through input.path(), which lets IN be a pipe, while the messages keep the name the
    // user typed.
    tool::Input input(name);
    if (tool::looks_like_wav(input.path())) return sound_info(input.path());
    if (tool::is_animation(input.path(), input.head())) return tool::fli_info(input.path());
    std::vector<uint8_t> head = input.head();
    korvex::host::PathInfo file;
    // A size that cannot be found becomes 0, which the font test below does not match.
    uint64_t size = korvex::host::path_info(input.path(), file) ? file.size : 0;
    if (std::optional<tool::KindFacts> k = tool::file_kind(head, size)) return print_kind(name, *k);

    Survey s;
    uint8_t palette[768];
    s.result = image_survey(input.path(), s.used, &s.stored, palette, &s.width, &s.height);
    if (s.result == 1) tool::fail(name + ": " + tool::library_message());
    // Size alone marks a font here, so it is tried only after the picture survey has failed; a
    // picture that happens to have this size is still reported as a picture.
    if (s.result != 0 && size == FONT_RECORD_SIZE) {
        std::vector<uint8_t> all = tool::read_all(input);
        return print_kind(name, *tool::font_file(size, all.back()));
    }
    tool::HeaderFacts facts = tool::inspect_header(head);
    if (s.result == 3)
        tool::fail(name + ": " + tool::library_message() +
                   (facts.refusal.empty() ? "" : ": " + facts.refusal));
    if (s.result == 2)
        tool::fail(name + ": " + tool::library_message() +
                   " (the file is damaged or ends before its data)");

    std::printf("%s\n", name.c_str());
    std::printf("  format:  %s\n", facts.format.c_str());
    // Both comparisons are strict: 320 x 200 gets no remark, 321 x 10 does.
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
    // The callback runs during parsing, after this function has returned. The option writes into
    // the shared string and the lambda's copy of the pointer keeps it alive until then.
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "info", "Tell what a file is, by its content, and whether the library takes it: "
                "pictures (format, size, palette entries), FLI animations (frames, chunks), WAV "
                "sounds, blender maps, datafiles, fonts; for a file the library refuses, why and "
                "how to fix it. IN may be a pipe, e.g. /dev/stdin.");
    sub->add_option("IN", *path, "file to look at")->required();
    sub->footer("\nExamples:\n  korvex info sprite.bmp\n  korvex info /dev/stdin < shot.pcx");
    sub->callback([path] { info(*path); });
}
