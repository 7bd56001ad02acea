// korvex convert IN OUT: a picture into the library's formats (BMP, PCX, or .kvx for the
// memory-image format, as OUT's extension says), in one palette. IN is anything the library
// reads, or a picture from today's tools (PNG, GIF, JPEG, TGA, other BMPs; foreign_picture.h).
// The pixels can be mapped to a given palette (--palette), to a palette made for the picture
// (--colours N), dithered (--dither), with one colour or the picture's own transparency as
// index 0 (--transparent, PNG alpha). Without these options a 256-colour picture keeps its
// indices and palette, and a true-colour one gets a palette of 256 colours made for it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "colour_map.h"
#include "commands.h"
#include "foreign_picture.h"
#include "korvex/korvex.h"
#include "picture_header.h"
#include "tool_support.h"

namespace {

struct ConvertOptions {
    std::string in, out, palette_from, transparent;
    int colours = 0;
    bool dither = false, keep_indices = false;
};

// A picture in hand: its 8-bit RGBA pixels and, when it has them, its indices and 6-bit palette.
struct Source {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::optional<std::vector<uint8_t>> indices;
    uint8_t palette[768] = {};
    bool true_colour = false;
};

std::optional<std::array<uint8_t, 3>> hex_colour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return {};
    std::array<uint8_t, 3> rgb{};
    for (int c = 0; c < 3; ++c) {
        int v = 0;
        for (int k = 1; k <= 2; ++k) {
            char d = static_cast<char>(
                std::tolower(static_cast<unsigned char>(text[size_t(c * 2 + k)])));
            if (d >= '0' && d <= '9')
                v = v * 16 + (d - '0');
            else if (d >= 'a' && d <= 'f')
                v = v * 16 + (d - 'a' + 10);
            else
                return {};
        }
        rgb[size_t(c)] = static_cast<uint8_t>(v);
    }
    return rgb;
}

// The library's picture on the screen layer, as indices, palette and RGBA.
Source from_library(const tool::Loaded& picture) {
    Source s;
    s.width = picture.width, s.height = picture.height;
    std::memcpy(s.palette, picture.palette, 768);
    const uint8_t* layer = layer_map(0);
    s.indices.emplace();
    for (int y = 0; y < s.height; ++y)
        s.indices->insert(s.indices->end(), layer + y * 320, layer + y * 320 + s.width);
    s.rgba.resize(s.indices->size() * 4);
    for (size_t i = 0; i < s.indices->size(); ++i) {
        for (int c = 0; c < 3; ++c)
            s.rgba[i * 4 + size_t(c)] =
                static_cast<uint8_t>(tool::expand6(s.palette[(*s.indices)[i] * 3 + c] & 63));
        s.rgba[i * 4 + 3] = 255;
    }
    return s;
}

Source from_foreign(tool::ForeignPicture& f) {
    Source s;
    s.width = f.width, s.height = f.height;
    s.rgba = std::move(f.rgba);
    if (f.indexed) {
        s.indices = std::move(f.indices);
        for (size_t e = 0; e < f.colormap.size() / 4; ++e)
            for (int c = 0; c < 3; ++c)
                s.palette[e * 3 + size_t(c)] = tool::reduce8(f.colormap[e * 4 + size_t(c)]);
    } else {
        s.true_colour = true;
    }
    return s;
}

// Why the library refuses the input, with the fix, as `korvex info` says it.
std::string refusal(const tool::Input& in) {
    tool::HeaderFacts facts = tool::inspect_header(in.head());
    return facts.refusal.empty() ? tool::library_message() : facts.refusal;
}

Source read_source(const tool::Input& in) {
    tool::Loaded picture = tool::load(in);
    if (picture.result == 1) tool::fail(in.name() + ": " + tool::library_message());
    if (picture.result == 0) {
        if (picture.width > 320 || picture.height > 200)
            tool::fail(in.name() + ": the picture is " + std::to_string(picture.width) + " x " +
                       std::to_string(picture.height) +
                       ", larger than the 320 x 200 layer it is converted on");
        return from_library(picture);
    }
    // The library does not read it: perhaps a picture from another tool.
    std::vector<uint8_t> bytes = tool::read_all(in);
    tool::ForeignPicture foreign;
    std::string why;
    if (tool::foreign_decode(bytes, 320, 200, foreign, why)) return from_foreign(foreign);
    if (why.rfind("the picture is", 0) == 0) tool::fail(in.name() + ": " + why);
    tool::fail(in.name() + ": " + refusal(in) + "; and as a PNG, GIF, JPEG or TGA: " + why);
}

// --palette FILE: a 768-byte palette file (6-bit values), or the palette of a picture.
void read_palette(const std::string& name, uint8_t palette[768]) {
    tool::Input in(name);
    int16_t w, h;
    // Only the palette is wanted: the pixels land off the layer and are dropped.
    int16_t result = image_load(0, -32768, -32768, in.path(), palette, &w, &h);
    if (result == 0) return;
    if (result == 1) tool::fail(name + ": " + tool::library_message());
    std::vector<uint8_t> bytes = tool::read_all(in);
    if (bytes.size() == 768) {
        for (uint8_t v : bytes)
            if (v > 63)
                tool::fail(name + ": a 768-byte palette file holds values from 0 to 63, not " +
                           std::to_string(v));
        std::memcpy(palette, bytes.data(), 768);
        return;
    }
    tool::ForeignPicture foreign;
    std::string why;
    if (tool::foreign_decode(bytes, 32767, 32767, foreign, why) && foreign.indexed) {
        std::fill(palette, palette + 768, 0);
        for (size_t e = 0; e < foreign.colormap.size() / 4; ++e)
            for (int c = 0; c < 3; ++c)
                palette[e * 3 + size_t(c)] = tool::reduce8(foreign.colormap[e * 4 + size_t(c)]);
        return;
    }
    tool::fail(name + ": neither a 768-byte palette file nor a picture with a palette (" +
               refusal(in) + ")");
}

void convert(const ConvertOptions& o) {
    std::optional<int16_t> format = tool::format_for(o.out);
    if (!format) tool::usage_fail(o.out + ": unknown extension; use " + tool::EXTENSIONS);
    std::optional<std::array<uint8_t, 3>> key;
    if (!o.transparent.empty() && !(key = hex_colour(o.transparent)))
        tool::usage_fail("--transparent takes a colour as #RRGGBB, not " + o.transparent);

    tool::Input in(o.in);
    Source s = read_source(in);
    uint8_t target[768];
    if (!o.palette_from.empty()) read_palette(o.palette_from, target);

    std::vector<uint8_t> indices;
    uint8_t palette[768];
    bool plain = o.colours == 0 && o.palette_from.empty() && !key && !o.dither;
    size_t n = size_t(s.width) * size_t(s.height);
    // Index 0 for the clear pixels: those of the --transparent colour, or transparent in the file.
    std::vector<bool> clear(n, false);
    bool any_clear = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &s.rgba[i * 4];
        bool c = p[3] < 128;
        if (key)
            c = c || (tool::reduce8(p[0]) == tool::reduce8((*key)[0]) &&
                      tool::reduce8(p[1]) == tool::reduce8((*key)[1]) &&
                      tool::reduce8(p[2]) == tool::reduce8((*key)[2]));
        clear[i] = c;
        any_clear = any_clear || c;
    }

    if (o.keep_indices) {
        if (!s.indices) tool::fail(o.in + ": a true-colour picture has no indices to keep");
        indices = *s.indices;
        std::memcpy(palette, target, 768);
    } else if (plain && s.indices && !any_clear) {
        indices = *s.indices;
        std::memcpy(palette, s.palette, 768);
    } else {
        bool reserve = any_clear || key;
        int first = reserve ? 1 : 0, last = 255;
        if (!o.palette_from.empty()) {
            std::memcpy(palette, target, 768);
        } else if (o.colours > 0 || s.true_colour) {
            int count = o.colours > 0 ? o.colours : 256;
            if (reserve && count < 2)
                tool::usage_fail("--colours " + std::to_string(count) +
                                 " leaves no colour beside index 0, the transparent one");
            int made = tool::palette_median_cut(s.rgba.data(), s.width, s.height, &clear,
                                                count - first, first, palette);
            last = std::max(first, first + made - 1);
        } else {
            std::memcpy(palette, s.palette, 768); // its own, with index 0 set aside
        }
        if (reserve) {
            if (key)
                for (int c = 0; c < 3; ++c) palette[c] = tool::reduce8((*key)[size_t(c)]);
            else if (o.palette_from.empty() && (o.colours > 0 || s.true_colour))
                palette[0] = palette[1] = palette[2] = 0;
        }
        tool::MapRequest r;
        r.rgba = s.rgba.data(), r.width = s.width, r.height = s.height;
        r.clear = &clear, r.palette = palette, r.first = first, r.last = last;
        r.dither = o.dither;
        indices = tool::colours_map(r);
    }

    uint8_t* layer = layer_map(0);
    for (int y = 0; y < s.height; ++y)
        std::memcpy(layer + y * 320, indices.data() + size_t(y) * size_t(s.width), size_t(s.width));
    if (image_save(0, 0, 0, static_cast<int16_t>(s.width - 1), static_cast<int16_t>(s.height - 1),
                   o.out.c_str(), palette, *format) != 0)
        tool::fail(o.out + ": " + tool::library_message());
}

} // namespace

void add_convert_command(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand(
        "convert",
        "Convert a picture into BMP, PCX or the memory-image format (.kvx), as OUT's extension "
        "says, in one 256-colour palette. IN is a picture the library reads, or a PNG, GIF, "
        "JPEG, TGA or BMP of any depth from today's tools. A 256-colour picture keeps its "
        "indices and palette unless an option changes them; a true-colour one gets a palette "
        "of 256 colours made for it (or --colours N, or --palette FILE). Index 0 is the "
        "transparent colour of sprites: --transparent or a PNG's alpha put pixels there.");
    sub->add_option("IN", options->in, "picture to read")->required();
    sub->add_option("OUT", options->out, "picture to write: .bmp, .pcx or .kvx")->required();
    CLI::Option* palette =
        sub->add_option("--palette", options->palette_from,
                        "map every pixel to the nearest colour of this palette: a picture's, or "
                        "a 768-byte palette file (0 to 63 per value)");
    sub->add_option("--colours", options->colours,
                    "make a palette of at most N colours for the picture (median cut)")
        ->check(CLI::Range(1, 256))
        ->excludes(palette);
    sub->add_flag("--dither", options->dither,
                  "spread each pixel's colour error onto its neighbours (Floyd-Steinberg)");
    sub->add_option("--transparent", options->transparent,
                    "pixels of this colour, '#RRGGBB', become index 0 (a PNG's transparent "
                    "pixels always do)");
    sub->add_flag("--keep-indices", options->keep_indices,
                  "with --palette: keep the pixels' indices and only replace the palette (for "
                  "memory images saved without one)")
        ->needs(palette);
    sub->footer("\nExamples:\n"
                "  korvex convert ship.png ship.bmp --palette game.pal\n"
                "  korvex convert photo.jpg title.pcx --colours 64 --dither\n"
                "  korvex convert sprites.gif sprites.bmp --transparent '#FF00FF'");
    sub->callback([options] { convert(*options); });
}
