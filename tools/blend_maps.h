// Blender map tables computed from a palette, for the `korvex blend` command.
//
// Each entry is the palette colour nearest to the colour that mixing the foreground with the
// background gives: nearest by the sum of the squared differences of red, green and blue
// (0 to 63 each), measured against the exact mix before any rounding; ties go to the lowest
// palette index. The mixes, per component f (foreground) and b (background):
//   translucent at opacity p %   (f * p + b * (100 - p)) / 100
//   additive (light)             f + b, at most 63
//   multiply (shade)             f * b / 63
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvex::tools {

enum class BlendMode { translucent, additive, multiply };

// The mix of two palette colours, each component scaled by `scale` so that it is a whole
// number: component = value[i] / scale.
struct ScaledColour {
    int32_t value[3];
    int32_t scale;
};

inline ScaledColour blend_mix(const uint8_t* f, const uint8_t* b, BlendMode mode, int opacity) {
    ScaledColour mix{};
    for (int i = 0; i < 3; ++i) {
        switch (mode) {
        case BlendMode::translucent:
            mix.value[i] = f[i] * opacity + b[i] * (100 - opacity);
            mix.scale = 100;
            break;
        case BlendMode::additive:
            mix.value[i] = std::min(63, f[i] + b[i]);
            mix.scale = 1;
            break;
        case BlendMode::multiply:
            mix.value[i] = f[i] * b[i];
            mix.scale = 63;
            break;
        }
    }
    return mix;
}

// Index of the palette colour nearest to the mix (768-byte palette).
inline uint8_t palette_nearest(const uint8_t* palette, const ScaledColour& mix) {
    int64_t best = INT64_MAX;
    int index = 0;
    for (int c = 0; c < 256; ++c) {
        int64_t distance = 0;
        for (int i = 0; i < 3; ++i) {
            int64_t d = int64_t{palette[c * 3 + i]} * mix.scale - mix.value[i];
            distance += d * d;
        }
        if (distance < best) best = distance, index = c;
    }
    return static_cast<uint8_t>(index);
}

// The table of a map for foreground colours first to last (first <= last): row f - first,
// byte b is the colour shown when f is drawn over b. Opacity 0 to 100 (translucent only).
inline std::vector<uint8_t> blend_table(const uint8_t* palette, BlendMode mode, int opacity,
                                        uint8_t first, uint8_t last) {
    opacity = std::clamp(opacity, 0, 100);
    std::vector<uint8_t> table((last - first + 1) * 256);
    for (int f = first; f <= last; ++f)
        for (int b = 0; b < 256; ++b)
            table[(f - first) * 256 + b] = palette_nearest(
                palette, blend_mix(palette + f * 3, palette + b * 3, mode, opacity));
    return table;
}

// A BMap file: "BMap", first, last, then the table.
inline std::vector<uint8_t> bmap_file(const std::vector<uint8_t>& table, uint8_t first,
                                      uint8_t last) {
    std::vector<uint8_t> file = {'B', 'M', 'a', 'p', first, last};
    file.insert(file.end(), table.begin(), table.end());
    return file;
}

} // namespace korvex::tools
