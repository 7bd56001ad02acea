/*
 * Collects small writes in the buffer held by the library state and hands the system full loads,
 * so two writers active together would overwrite each other's bytes.
 */
#include "lib/image/file_writer.h"

#include <cstring>

#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace korvex::image {

FileWriter::FileWriter(uint16_t handle)
    : handle_(handle), buffer_(state.image.io_buffer), capacity_(IMAGE_IO_BUFFER_SIZE) {}

void FileWriter::flush() {
    if (used_ != 0 && !failed_)
        failed_ = !platform::machine().dos.file_write(handle_, buffer_, used_, nullptr);
    // Emptied even after a failure, so later writes still find room and stay inside the buffer.
    used_ = 0;
}

void FileWriter::write(const uint8_t* source, uint32_t n) {
    if (n > capacity_ - used_) {
        flush();
        if (n >= capacity_) {
            if (!failed_)
                failed_ = !platform::machine().dos.file_write(handle_, source, n, nullptr);
            return;
        }
    }
    std::memcpy(buffer_ + used_, source, n);
    used_ += n;
}

bool FileWriter::finish() {
    flush();
    return !failed_;
}

} // namespace korvex::image
