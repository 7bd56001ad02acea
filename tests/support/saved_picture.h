// A picture of palette indices drawn on a test's layer and saved by image_save: where the round
// trips through the korvex tool and through outside tools start.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/picture_files.h"
#include "korvex/korvex.h"

namespace korvex::test {

inline Picture picture_saved(int16_t layer_number, uint8_t* layer, const std::string& path, int w,
                             int h, int16_t format, int seed) {
    Picture p = pattern(w, h, seed);
    std::memset(layer, 0, 64000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) layer[y * 320 + x] = p.at(x, y);
    EXPECT_EQ(image_save(layer_number, 0, 0, static_cast<int16_t>(w - 1),
                         static_cast<int16_t>(h - 1), path.c_str(), p.palette.data(), format),
              0);
    return p;
}

} // namespace korvex::test
