/*
 * Brings a picture into one form, a Source with RGBA pixels and, where the picture has them,
 * indices and a 6-bit palette. read_source tries the library first and gives the bytes to the
 * foreign decoder only when the result is neither 0 nor 1; read_palette does the same, with a test
 * for a raw 768-byte file in between. The library's picture is read back from screen layer 0, so
 * it must be copied before another load.
 */
#include "picture_source.h"

#include <algorithm>
#include <cstring>

#include "colour_map.h"
#include "foreign_picture.h"
#include "korvex/korvex.h"
#include "picture_header.h"

namespace tool {

namespace {

// The library's picture on the screen layer, as indices, palette and RGBA.
Source from_library(const Loaded& picture) {
    Source s;
    s.width = picture.width, s.height = picture.height;
    std::memcpy(s.palette, picture.palette, 768);
    const uint8_t* layer = layer_map(0);
    s.indices.emplace();
    for (int y = 0; y < s.height; ++y)
        s.indices->insert(s.indices->end(), layer + y * 320, layer + y * 320 + s.width);
    s.rgba.resize(s.indices->size() * 4);
    for (size_t i = 0; i < s.indices->size(); ++i) {
        // Palette values have 6 bits and RGBA 8; the mask drops higher bits before expand6 sees
        // the value.
        for (int c = 0; c < 3; ++c)
            s.rgba[i * 4 + size_t(c)] =
                static_cast<uint8_t>(expand6(s.palette[(*s.indices)[i] * 3 + c] & 63));
        s.rgba[i * 4 + 3] = 255;
    }
    return s;
}

// Moves the vectors out of f, so the caller must not use its pixels afterwards.
Source from_foreign(ForeignPicture& f) {
    Source s;
    s.width = f.width, s.height = f.height;
    s.rgba = std::move(f.rgba);
    if (f.indexed) {
        s.indices = std::move(f.indices);
        for (size_t e = 0; e < f.colormap.size() / 4; ++e)
            for (int c = 0; c < 3; ++c)
                s.palette[e * 3 + size_t(c)] = reduce8(f.colormap[e * 4 + size_t(c)]);
    } else {
        s.true_colour = true;
    }
    return s;
}

} // namespace

// Prefers the header's explanation and falls back on the library's message when the header shows
// no objection, so call it after a failed load of the same input.
std::string refusal(const Input& in) {
    HeaderFacts facts = inspect_header(in.head());
    return facts.refusal.empty() ? library_message() : facts.refusal;
}

Source read_source(const Input& in) {
    Loaded picture = load(in);
    if (picture.result == 1) fail(in.name() + ": " + library_message());
    if (picture.result == 0) {
        if (picture.width > 320 || picture.height > 200)
            fail(in.name() + ": the picture is " + std::to_string(picture.width) + " x " +
                 std::to_string(picture.height) +
                 ", larger than the 320 x 200 layer it is converted on");
        return from_library(picture);
    }
    // The library does not read it: perhaps a picture from another tool.
    std::vector<uint8_t> bytes = read_all(in);
    ForeignPicture foreign;
    std::string why;
    if (foreign_decode(bytes, 320, 200, foreign, why)) return from_foreign(foreign);
    // A starts-with test: a reason worded this way is told alone, without the header's refusal. It
    // depends on the text that foreign_decode puts in why, so the two must change together.
    if (why.rfind("the picture is", 0) == 0) fail(in.name() + ": " + why);
    fail(in.name() + ": " + refusal(in) + "; and as a PNG, GIF, JPEG or TGA: " + why);
}

void read_palette(const std::string& name, uint8_t palette[768]) {
    Input in(name);
    int16_t w, h;
    // Only the palette is wanted: the pixels land off the layer and are dropped.
    int16_t result = image_load(0, -32768, -32768, in.path(), palette, &w, &h);
    if (result == 0) return;
    if (result == 1) fail(name + ": " + library_message());
    std::vector<uint8_t> bytes = read_all(in);
    if (bytes.size() == 768) {
        for (uint8_t v : bytes)
            if (v > 63)
                fail(name + ": a 768-byte palette file holds values from 0 to 63, not " +
                     std::to_string(v));
        std::memcpy(palette, bytes.data(), 768);
        return;
    }
    // Only the palette: no pixel is decoded, whatever the picture's size.
    std::vector<uint8_t> colormap;
    std::string why;
    if (foreign_palette(bytes, colormap, why)) {
        // A map may have fewer than 256 colours: 16 entries fill 48 bytes, and the other 720 must
        // not keep what was in the caller's array.
        std::fill(palette, palette + 768, 0);
        for (size_t e = 0; e < colormap.size() / 4 && e < 256; ++e)
            for (int c = 0; c < 3; ++c)
                palette[e * 3 + size_t(c)] = reduce8(colormap[e * 4 + size_t(c)]);
        return;
    }
    fail(name + ": neither a 768-byte palette file nor a picture with a palette (" + refusal(in) +
         ")");
}

} // namespace tool
