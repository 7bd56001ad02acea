// Buffered writing of a picture file through the DOS file services: bytes collect in the image
// buffer and go out a buffer at a time. The first failed system call sticks: later writes do
// nothing and finish() reports it, so a coder can write a whole file and test once.
#pragma once

#include <cstdint>

namespace korvex::image {

class FileWriter {
  public:
    explicit FileWriter(uint16_t handle);

    void write(const uint8_t* source, uint32_t n);
    void byte(uint8_t value) {
        if (used_ == capacity_) flush();
        buffer_[used_++] = value;
    }
    void word(uint16_t value) {
        byte(static_cast<uint8_t>(value));
        byte(static_cast<uint8_t>(value >> 8));
    }
    void dword(uint32_t value) {
        word(static_cast<uint16_t>(value));
        word(static_cast<uint16_t>(value >> 16));
    }
    void zeros(uint32_t n) {
        while (n-- > 0) byte(0);
    }
    // Writes out what is collected; true when every write succeeded.
    bool finish();

  private:
    void flush();

    uint16_t handle_;
    uint8_t* buffer_;
    uint32_t capacity_;
    uint32_t used_ = 0;
    bool failed_ = false;
};

} // namespace korvex::image
