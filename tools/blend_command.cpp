// `korvex blend`: BMap blender map files made from a picture's palette, so that translucent,
// light and shade effects need no hand-computed tables.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "blend_maps.h"
#include "korvex/korvex.hpp"
#include "picture_header.h"
#include "tool_support.h"

namespace {

// Settings of one blend run, filled in by the command line parser and then read by run. The
// initial values are the defaults, so with no options given the map covers all 256 foreground
// colours at half opacity.
struct BlendOptions {
    std::string picture;
    std::string output;
    std::string mode = "translucent";
    int opacity = 50;
    int first = 0;
    int last = 255;
};

// Any name but the two tested gives translucent, so a new mode needs a branch here as well as in
// the IsMember list of --mode, or it would silently blend as translucent.
korvex::tools::BlendMode mode_of(const std::string& name) {
    if (name == "additive") return korvex::tools::BlendMode::additive;
    if (name == "multiply") return korvex::tools::BlendMode::multiply;
    return korvex::tools::BlendMode::translucent;
}

void run(const BlendOptions& o) {
    // Each bound has passed its own range check, but blend_table sizes its table by last - first +
    // 1, which must not go negative. Equal bounds are fine and give one row.
    if (o.first > o.last) tool::usage_fail("--first must not be above --last");
    tool::Input in(o.picture);
    tool::Loaded picture = tool::load(in, -32768, -32768); // only the palette is used
    if (picture.result == 1) tool::fail(o.picture + ": " + tool::library_message());
    // As korvex info says it: why the library refuses the picture, and the fix.
    if (picture.result != 0)
        tool::fail(o.picture + ": " + tool::library_message() + ": " +
                   tool::inspect_header(in.head()).refusal);
    const uint8_t* palette = picture.palette;
    // The casts lose nothing, since the options admit only 0 to 255.
    auto first = static_cast<uint8_t>(o.first), last = static_cast<uint8_t>(o.last);
    // One row of 256 bytes per foreground colour behind a 6-byte header: --first 16 --last 31
    // gives 16 * 256 + 6 = 4102 bytes.
    auto file = korvex::tools::bmap_file(
        korvex::tools::blend_table(palette, mode_of(o.mode), o.opacity, first, last), first, last);
    // Opened only once the map is complete, so a refused picture leaves an existing output file as
    // it was.
    std::FILE* out = std::fopen(o.output.c_str(), "wb");
    bool ok = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first. The
    // file is closed even after a short write.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) tool::fail(tool::because(o.output, "cannot write the file"));
}

} // namespace

void add_blend_command(CLI::App& app) {
    // The parser keeps references to these fields and writes them after this function has
    // returned; the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<BlendOptions>();
    CLI::App* blend = app.add_subcommand("blend", "");
    tool::describe(
        blend, "Make a blender map (BMap) from a picture's palette",
        "The palette is that of IN, any picture file the library reads: memory image, BMP or "
        "PCX.\n\n"
        "Every entry is the palette colour nearest to the mix of the foreground colour with "
        "the background colour: nearest by the sum of the squared differences of red, green "
        "and blue (0-63 each), measured against the exact mix before rounding; ties go to the "
        "lowest palette index. Mixes per component, f over b:\n"
        "  translucent  (f * opacity + b * (100 - opacity)) / 100\n"
        "  additive     f + b, at most 63 (light)\n"
        "  multiply     f * b / 63 (shade)",
        "  korvex blend sprite.bmp glass.bmap --opacity 40\n"
        "  korvex blend sprite.bmp light.bmap --mode additive --first 16 --last 31");
    blend->add_option("IN", options->picture, "picture whose palette is used")->required();
    blend->add_option("OUT", options->output, "BMap file to write")->required();
    blend->add_option("-m,--mode", options->mode, "translucent, additive or multiply")
        ->check(CLI::IsMember({"translucent", "additive", "multiply"}))
        ->capture_default_str();
    // Accepted with every mode, but blend_mix uses it for translucent alone.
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
    // Runs after parsing, when the fields hold their final values.
    blend->callback([options] { run(*options); });
}
