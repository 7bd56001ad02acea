// korvex info FILE: the picture's format, size and palette as the library reads them, or why
// the library refuses the file and what to do about it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "fli_info.h"
#include "korvex/headless.h"
#include "korvex/korvex.h"
#include "picture_header.h"
#include "tool_support.h"

namespace {

std::vector<uint8_t> file_head(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(128);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// Palette entries the file stores: those that a load writes whatever the buffer held before.
int stored_entries(const std::string& path) {
    uint8_t a[768], b[768];
    std::fill(a, a + 768, 0x00);
    std::fill(b, b + 768, 0xFF);
    int16_t w, h;
    image_load(0, -32768, -32768, path.c_str(), a, &w, &h);
    image_load(0, -32768, -32768, path.c_str(), b, &w, &h);
    int n = 0;
    for (int i = 0; i < 256; ++i)
        if (std::equal(a + 3 * i, a + 3 * i + 3, b + 3 * i)) ++n;
    return n;
}

// Palette indices the pixels use. A picture larger than the layer is read in 320 x 200 tiles,
// each loaded at an offset that brings it onto the layer.
size_t used_entries(const std::string& path, int width, int height) {
    std::set<uint8_t> used;
    std::vector<uint8_t> screen(64000);
    for (int ty = 0; ty * 200 < height; ++ty)
        for (int tx = 0; tx * 320 < width; ++tx) {
            tool::load(path, static_cast<int16_t>(-320 * tx), static_cast<int16_t>(-200 * ty));
            headless_screen_read(screen.data());
            int w = std::min(320, width - 320 * tx), h = std::min(200, height - 200 * ty);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) used.insert(screen[y * 320 + x]);
        }
    return used.size();
}

void info(const std::string& path) {
    if (tool::is_animation(path, file_head(path))) return tool::fli_info(path);
    tool::Loaded picture = tool::load(path);
    if (picture.result == 1) tool::fail(path + ": " + tool::library_message());
    tool::HeaderFacts facts = tool::inspect_header(file_head(path));
    if (picture.result == 3)
        tool::fail(path + ": " + tool::library_message() +
                   (facts.refusal.empty() ? "" : ": " + facts.refusal));
    if (picture.result == 2)
        tool::fail(path + ": " + tool::library_message() +
                   " (the file is damaged or ends before its data)");

    std::printf("%s\n", path.c_str());
    std::printf("  format:  %s\n", facts.format.c_str());
    std::printf("  size:    %d x %d%s\n", picture.width, picture.height,
                picture.width > 320 || picture.height > 200
                    ? " (larger than a 320 x 200 layer: a load keeps the part that fits)"
                    : "");
    int stored = stored_entries(path);
    std::printf("  palette: %d %s stored, %zu used by the pixels\n", stored,
                stored == 1 ? "entry" : "entries",
                used_entries(path, picture.width, picture.height));
}

} // namespace

void add_info_command(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "info", "Show a picture's format, size and palette entries, or an FLI animation's "
                "frames and chunks, or why the library does not read it.");
    sub->add_option("FILE", *path, "picture or animation to look at")->required();
    sub->callback([path] { info(*path); });
}
