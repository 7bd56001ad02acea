// `korvex blend`: BMap blender map files made from a picture's palette, so that translucent,
// light and shade effects need no hand-computed tables.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "blend_maps.h"
#include "korvex/korvex.hpp"

namespace {

struct BlendOptions {
    std::string picture;
    std::string output;
    std::string mode = "translucent";
    int opacity = 50;
    int first = 0;
    int last = 255;
};

// CLI11 passes a RuntimeError's exit code on without printing its message.
[[noreturn]] void fail(const std::string& message, int code) {
    std::fprintf(stderr, "korvex blend: %s\n", message.c_str());
    throw CLI::RuntimeError(code);
}

korvex::tools::BlendMode mode_of(const std::string& name) {
    if (name == "additive") return korvex::tools::BlendMode::additive;
    if (name == "multiply") return korvex::tools::BlendMode::multiply;
    return korvex::tools::BlendMode::translucent;
}

void run(const BlendOptions& o) {
    if (o.first > o.last) fail("--first must not be above --last", 2);
    uint8_t palette[768] = {};
    int16_t width = 0, height = 0;
    // The picture goes to the screen layer, which always exists; only its palette is used.
    if (image_load(0, 0, 0, o.picture.c_str(), palette, &width, &height) != 0) {
        fail("cannot read " + o.picture + ": " + korvex::lib_error_text(), 1);
    }
    auto first = static_cast<uint8_t>(o.first), last = static_cast<uint8_t>(o.last);
    auto file = korvex::tools::bmap_file(
        korvex::tools::blend_table(palette, mode_of(o.mode), o.opacity, first, last), first, last);
    std::FILE* out = std::fopen(o.output.c_str(), "wb");
    bool ok = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) fail("cannot write " + o.output, 1);
}

} // namespace

void add_blend_command(CLI::App& app) {
    auto options = std::make_shared<BlendOptions>();
    CLI::App* blend = app.add_subcommand(
        "blend",
        "Make a BMap blender map file from the palette of a picture (any picture file the "
        "library reads: memory image, BMP or PCX).\n"
        "Every entry is the palette colour nearest to the mix of the foreground colour with "
        "the background colour: nearest by the sum of the squared differences of red, green "
        "and blue (0-63 each), measured against the exact mix before rounding; ties go to the "
        "lowest palette index. Mixes per component, f over b:\n"
        "  translucent  (f * opacity + b * (100 - opacity)) / 100\n"
        "  additive     f + b, at most 63 (light)\n"
        "  multiply     f * b / 63 (shade)");
    blend->add_option("picture", options->picture, "picture whose palette is used")
        ->required()
        ->check(CLI::ExistingFile);
    blend->add_option("output", options->output, "BMap file to write")->required();
    blend->add_option("-m,--mode", options->mode, "translucent, additive or multiply")
        ->check(CLI::IsMember({"translucent", "additive", "multiply"}))
        ->capture_default_str();
    blend
        ->add_option("-p,--opacity", options->opacity,
                     "opacity of the foreground in per cent, for translucent maps")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    blend->add_option("--first", options->first, "lowest foreground colour the map covers")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    blend->add_option("--last", options->last, "highest foreground colour the map covers")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    blend->callback([options] { run(*options); });
}
