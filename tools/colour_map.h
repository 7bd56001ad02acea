// From 8-bit RGBA pixels to one palette's indices, for `korvex convert`: the nearest entry of a
// given palette, optionally with Floyd-Steinberg dithering, and a palette of N colours made for
// a picture by median cut. Palettes are the library's: 256 entries of 6-bit red, green, blue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tool {

// 6-bit palette value to 8 bits as a display shows it, and 8 bits to 6 as the library's BMP
// and PCX readers take them (the top six bits), so that each undoes the other, and a picture
// written with values times 4 (the library's own BMPs) comes back exactly.
inline int expand6(int v) {
    return v << 2 | v >> 4;
}
inline uint8_t reduce8(int v) {
    return static_cast<uint8_t>(v >> 2);
}

struct MapRequest {
    const uint8_t* rgba = nullptr; // width x height x 4
    int width = 0, height = 0;
    const std::vector<bool>* clear =
        nullptr;                      // pixels that become index 0 (transparent); may be null
    const uint8_t* palette = nullptr; // 768 bytes, 6-bit
    int first = 0, last = 255;        // the entries opaque pixels may take
    bool dither = false;
};

// Each pixel's index: the entry from first to last nearest by the sum of squared differences
// of red, green and blue (at 8 bits; ties to the lowest index), with dithering the error spread
// to the right and the row below as Floyd and Steinberg do. Clear pixels become 0, spread no
// error and take none.
std::vector<uint8_t> colours_map(const MapRequest& r);

// A palette of at most `count` entries for the pixels not clear, written from entry `first`
// (the others 0): every distinct colour when they are no more, otherwise the means of the boxes
// of a median cut of the colour space, each box split where half of its pixels lie on each side
// along its longest side. Returns the number of entries made.
int palette_median_cut(const uint8_t* rgba, int width, int height, const std::vector<bool>* clear,
                       int count, int first, uint8_t palette[768]);

// The colours of any number of pictures, counted at the palette's precision (6 bits each of
// red, green and blue) in a fixed table, for one palette made over all of them.
class ColourCounts {
  public:
    ColourCounts() : counts_(size_t{1} << 18, 0) {}
    // `pixels` RGBA pixels, leaving out those `clear` marks (clear may be null).
    void add(const uint8_t* rgba, size_t pixels, const std::vector<bool>* clear);
    // palette_median_cut over every pixel added.
    int median_cut(int count, int first, uint8_t palette[768]) const;

  private:
    std::vector<uint64_t> counts_;
};

} // namespace tool
