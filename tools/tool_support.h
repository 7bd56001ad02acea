// What the korvex subcommands share: failing with one line, the library's message, the
// picture format an output name asks for, and loading a picture onto the screen layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace tool {

// KORVEX_PLATFORM as the user set it (remembered before the tool sets its own), and putting it
// back for a command that works on the user's backend.
void platform_remember();
void platform_restore();

// Prints "korvex: <line>" to stderr and ends the command with exit status 1.
[[noreturn]] void fail(const std::string& line);

// The message of the library's current error code, without its padding.
std::string library_message();

// IMAGE_BMP for .bmp, IMAGE_PCX for .pcx, IMAGE_MEMORY for .kvx (any case); none otherwise.
std::optional<int16_t> format_for(const std::string& path);
constexpr const char* EXTENSIONS = ".bmp, .pcx or .kvx (the memory-image format)";

struct Loaded {
    int16_t result = 0, width = 0, height = 0;
    uint8_t palette[768] = {};
};

// image_load onto the screen layer (layer 0) at (x, y); a folder fails the command at once.
Loaded load(const std::string& path, int16_t x = 0, int16_t y = 0);

} // namespace tool
