// What the korvex subcommands share: failing with one line, the library's message, the
// picture format an output name asks for, and reading an input picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/host/files.h"

namespace tool {

// KORVEX_PLATFORM as the user set it (remembered before the tool sets its own), and putting it
// back for a command that works on the user's backend.
void platform_remember();
void platform_restore();

// Prints "korvex: <line>" to stderr and ends the command with exit status 1: the operation
// failed.
[[noreturn]] void fail(const std::string& line);
// The same with exit status 2: the command line asks for something that cannot be done.
[[noreturn]] void usage_fail(const std::string& line);

// The exit statuses of every subcommand: CLI11's own are turned into these by main.
constexpr int EXIT_DONE = 0, EXIT_FAILED = 1, EXIT_USAGE = 2;

// The message of the library's current error code, without its padding.
std::string library_message();

// IMAGE_BMP for .bmp, IMAGE_PCX for .pcx, IMAGE_MEMORY for .kvx (any case); none otherwise.
std::optional<int16_t> format_for(const std::string& path);
constexpr const char* EXTENSIONS = ".bmp, .pcx or .kvx (the memory-image format)";

// The largest input taken from a pipe or device: more than the largest picture the library
// reads (32767 x 32767 pixels of uncompressed BMP, 1 GB) needs.
constexpr uint64_t MAX_PIPED_BYTES = uint64_t{1088} << 20;

// An input picture, read from its source once. A regular file is handed to the library as it
// is; a pipe or device (/dev/stdin, a FIFO) is copied once into a private temporary file,
// removed again at the end, since the library seeks and the tool reads a file more than once.
// A folder, a source that cannot be opened or one above MAX_PIPED_BYTES fails the command.
class Input {
  public:
    explicit Input(const std::string& name);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    const std::string& name() const { return name_; }  // as given, for messages
    const char* path() const { return path_.c_str(); } // what the library opens
    // The first bytes (up to 128), for tool::inspect_header.
    std::vector<uint8_t> head() const;

  private:
    void copy_from(korvex::host::File& in, korvex::host::File& out, const std::string& copy);

    std::string name_, path_;
    bool copied_ = false;
};

// The whole input (at most MAX_PIPED_BYTES).
std::vector<uint8_t> read_all(const Input& input);

struct Loaded {
    int16_t result = 0, width = 0, height = 0;
    uint8_t palette[768] = {};
};

// image_load onto the screen layer (layer 0) at (x, y).
Loaded load(const Input& input, int16_t x = 0, int16_t y = 0);

} // namespace tool
