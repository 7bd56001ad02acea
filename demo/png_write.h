// An 8-bit indexed PNG: the pixels keep their palette indices, as the BMP screenshots do.
#pragma once

#include <cstdint>
#include <string>

namespace demo {

// `pixels` is width x height indices row by row; `palette` 256 entries of 6-bit red, green and
// blue, written as each value times 4 (as the BMP screenshots are). False when it cannot be
// written.
bool png_write(const std::string& path, const uint8_t* pixels, int width, int height,
               const uint8_t palette[768]);

} // namespace demo
