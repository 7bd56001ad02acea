// The FLI chunk decoders. Each applies one chunk's data to a layer's 64,000 pixels (COLOR: to
// the colour registers) and reads only within the data it is given.
//
// Writes are clipped, so no chunk reaches past the layer or the 256 registers: a packet that
// runs past the end of its line loses the pixels beyond column 319 (its data is still consumed,
// so the next packet is read where it starts), LC lines past row 199 are not decoded, colours
// past entry 255 are dropped. Data that ends before the chunk's packets do is refused: the
// decoder answers what went wrong, having applied what came before; null means decoded. A
// packet size byte of 0 is neither a copy nor a run: it moves nothing and takes no data byte.
#pragma once

#include <cstdint>

#include "platform/devices/vga.h"

namespace korvex::fli {

const char* color_decode(const uint8_t* data, uint32_t size, platform::Vga& vga);
const char* lc_decode(const uint8_t* data, uint32_t size, uint8_t* pixels);
void black_decode(uint8_t* pixels);
const char* brun_decode(const uint8_t* data, uint32_t size, uint8_t* pixels);
const char* copy_decode(const uint8_t* data, uint32_t size, uint8_t* pixels);

} // namespace korvex::fli
