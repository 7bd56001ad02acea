// A whole picture, however large, row by row: what image_load reads, handed to a RowSink
// instead of drawn on a layer (tools that survey a picture use it; it is not exported).
// Results, error codes and the palette are image_load's.
#pragma once

#include <cstdint>

#include "lib/image/picture_formats.h"

namespace korvex::image {

int16_t picture_rows(const char* file_name, RowSink& sink, uint8_t* palette, int16_t* width,
                     int16_t* height);

} // namespace korvex::image
