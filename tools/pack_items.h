// The items of `korvex pack`: KIND:FILE[=NAME], each read into the plain contents of one
// packet (tag and body), with the name its id gets in a --header file.
#pragma once

#include <string>
#include <vector>

#include "datafile_coder.h"

namespace tool {

struct PackItem {
    std::string kind; // font, image, sprite, palette, sound, blender, cursor, data
    std::string file;
    std::string name; // a C identifier
};

constexpr const char* PACK_KINDS = "font, image, sprite, palette, sound, blender, cursor, data";

// Parses one item; fails the command on a malformed one.
PackItem item_parse(const std::string& text);
// Reads the item's file into a packet's plain contents; fails the command with a line saying
// what is wrong with the file.
korvex::tools::Bytes item_packet(const PackItem& item);

// The bytes of a whole file, failing the command when it cannot be read.
korvex::tools::Bytes file_read_all(const std::string& path);

// A WAV file's 8-bit mono samples, or nothing when the file is no RIFF WAVE file; fails the
// command for a WAV file of another sample format.
bool wav_samples(const std::string& path, const korvex::tools::Bytes& file,
                 korvex::tools::Bytes& samples);
// An 8-bit mono PCM WAV file of the samples.
korvex::tools::Bytes wav_file(const korvex::tools::Bytes& samples, uint32_t rate);

// The masks that mouse_shape takes from a 16 x 16 picture: colour 0 is transparent, dark
// colours (red + green + blue below 96 of 189) black, the others white.
korvex::tools::Bytes cursor_masks(const uint8_t* pixels, int stride, const uint8_t* palette);

} // namespace tool
