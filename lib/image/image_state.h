// The picture and animation buffers: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

constexpr uint32_t IMAGE_IO_BUFFER_SIZE = 32768;

struct ImageState {
    // Staging for picture files: the loader reads through it and the saver collects into it,
    // so a file costs a few large transfers instead of one system call per row or byte.
    alignas(64) uint8_t io_buffer[IMAGE_IO_BUFFER_SIZE] = {};
};

} // namespace korvex
