// korvex fli OUT.fli FRAME... : an FLI animation from 320 x 200 pictures (or folders of them,
// taken in name order), made with tools/fli_encoder.h.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "fli_encoder.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

struct FliOptions {
    std::string out;
    std::vector<std::string> frames;
    uint16_t speed = 5;
};

// The pictures named: files as given, folders as their pictures in name order.
std::vector<std::string> frame_paths(const std::vector<std::string>& given) {
    std::vector<std::string> paths;
    for (const std::string& g : given) {
        std::error_code ec;
        if (!fs::is_directory(g, ec)) {
            paths.push_back(g);
            continue;
        }
        std::vector<std::string> inside;
        for (const auto& entry : fs::directory_iterator(g, ec))
            if (entry.is_regular_file() && tool::format_for(entry.path().string()))
                inside.push_back(entry.path().string());
        if (inside.empty()) tool::fail(g + ": the folder holds no .bmp, .pcx or .kvx pictures");
        std::sort(inside.begin(), inside.end());
        paths.insert(paths.end(), inside.begin(), inside.end());
    }
    return paths;
}

void make(const FliOptions& o) {
    std::vector<std::string> paths = frame_paths(o.frames);
    if (paths.size() > 0xFFFF) tool::fail("an animation holds at most 65535 frames");
    std::vector<tool::fli::Frame> frames;
    for (const std::string& path : paths) {
        tool::Input input(path);
        tool::Loaded picture = tool::load(input);
        if (picture.result != 0) tool::fail(path + ": " + tool::library_message());
        if (picture.width != 320 || picture.height != 200)
            tool::fail(path + ": the picture is " + std::to_string(picture.width) + " x " +
                       std::to_string(picture.height) +
                       "; every frame of an animation must be 320 x 200");
        tool::fli::Frame f;
        f.pixels.resize(64000);
        headless_screen_read(f.pixels.data());
        std::copy(picture.palette, picture.palette + 768, f.palette.begin());
        frames.push_back(std::move(f));
    }
    tool::fli::Bytes file = tool::fli::encode(frames, o.speed);
    std::ofstream out(o.out, std::ios::binary);
    if (out)
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    if (!out) tool::fail(o.out + ": cannot be written");
}

} // namespace

void add_fli_command(CLI::App& app) {
    auto options = std::make_shared<FliOptions>();
    CLI::App* sub = app.add_subcommand(
        "fli", "Make an FLI animation from 320 x 200 pictures (BMP, PCX or .kvx), one frame each. "
               "Each frame is stored in the smallest of the FLI forms, with only the colours "
               "that change.");
    sub->add_option("OUT", options->out, "animation to write (.fli)")->required();
    sub->add_option("FRAME", options->frames,
                    "pictures, in order, or folders whose pictures are taken in name order")
        ->required();
    sub->add_option("--speed", options->speed,
                    "vertical retraces (1/70 s) to wait after each frame")
        ->capture_default_str();
    sub->callback([options] { make(*options); });
}
