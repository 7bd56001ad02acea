// korvex convert IN OUT: reads IN with image_load and writes it with image_save in the format
// OUT's extension names (.bmp, .pcx, or .kvx for the memory-image format).
#include <string>

#include "commands.h"
#include "korvex/korvex.h"
#include "tool_support.h"

namespace {

struct ConvertOptions {
    std::string in, out, palette_from;
};

void convert(const ConvertOptions& o) {
    std::optional<int16_t> format = tool::format_for(o.out);
    if (!format) tool::fail(o.out + ": unknown extension; use " + tool::EXTENSIONS);

    tool::Input in(o.in);
    tool::Loaded picture = tool::load(in);
    if (picture.result != 0) tool::fail(o.in + ": " + tool::library_message());
    if (picture.width > 320 || picture.height > 200)
        tool::fail(o.in + ": the picture is " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) +
                   ", larger than the 320 x 200 layer it is loaded into");
    if (!o.palette_from.empty()) {
        // Only the palette is wanted: the pixels land off the layer and are dropped.
        tool::Input palette_from(o.palette_from);
        int16_t w, h;
        if (image_load(0, -32768, -32768, palette_from.path(), picture.palette, &w, &h) != 0)
            tool::fail(o.palette_from + ": " + tool::library_message());
    }
    if (image_save(0, 0, 0, static_cast<int16_t>(picture.width - 1),
                   static_cast<int16_t>(picture.height - 1), o.out.c_str(), picture.palette,
                   *format) != 0)
        tool::fail(o.out + ": " + tool::library_message());
}

} // namespace

void add_convert_command(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand(
        "convert", "Convert a picture between BMP, PCX and the memory-image format (.kvx). The "
                   "output format follows OUT's extension.");
    sub->add_option("IN", options->in, "picture to read")->required();
    sub->add_option("OUT", options->out, "picture to write: .bmp, .pcx or .kvx")->required();
    sub->add_option("--palette", options->palette_from,
                    "take the palette from this picture instead (for memory images saved "
                    "without one)");
    sub->callback([options] { convert(*options); });
}
