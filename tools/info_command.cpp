// korvex info FILE: the picture's format, size and palette as the library reads them, or why
// the library refuses the file and what to do about it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "fli_info.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "picture_header.h"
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

void info(const std::string& name) {
    tool::Input input(name);
    if (tool::looks_like_wav(input.path())) return sound_info(input.path());
    if (tool::is_animation(input.path(), input.head())) return tool::fli_info(input.path());
    Survey s;
    uint8_t palette[768];
    s.result = image_survey(input.path(), s.used, &s.stored, palette, &s.width, &s.height);
    if (s.result == 1) tool::fail(name + ": " + tool::library_message());
    tool::HeaderFacts facts = tool::inspect_header(input.head());
    if (s.result == 3)
        tool::fail(name + ": " + tool::library_message() +
                   (facts.refusal.empty() ? "" : ": " + facts.refusal));
    if (s.result == 2)
        tool::fail(name + ": " + tool::library_message() +
                   " (the file is damaged or ends before its data)");

    std::printf("%s\n", name.c_str());
    std::printf("  format:  %s\n", facts.format.c_str());
    std::printf("  size:    %d x %d%s\n", s.width, s.height,
                s.width > 320 || s.height > 200
                    ? " (larger than a 320 x 200 layer: a load keeps the part that fits)"
                    : "");
    std::printf("  palette: %u %s stored, %d used by the pixels\n", s.stored,
                s.stored == 1 ? "entry" : "entries", s.count_used());
}

} // namespace

void add_info_command(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "info", "Show a picture's format, size and palette entries, an FLI animation's frames "
                "and chunks, or a WAV file's format and samples, or why the library does not "
                "read it. FILE may be a pipe, e.g. /dev/stdin.");
    sub->add_option("FILE", *path, "picture, animation or WAV file to look at")->required();
    sub->callback([path] { info(*path); });
}
