// Buffered reading of an open picture file through the DOS file services.
//
// Requests are served from the image buffer; one of at least a buffer's length, with the
// buffer empty, goes straight from the file to its destination. A request that meets the end
// of the file transfers what is there and answers `ended`; a failed system call answers
// `failed`.
#pragma once

#include <cstdint>

namespace korvex::image {

enum class ReadStatus : uint8_t { ok, ended, failed };

class FileReader {
  public:
    explicit FileReader(uint16_t handle);

    // Exactly n bytes, or as many as the file still holds (then `ended`); the count moved is
    // stored in *transferred when asked for.
    ReadStatus read(uint8_t* destination, uint32_t n, uint32_t* transferred = nullptr);
    ReadStatus byte(uint8_t& value) {
        if (pos_ < end_) {
            value = buffer_[pos_++];
            return ReadStatus::ok;
        }
        return byte_slow(value);
    }
    // Moves the read position. Forward moves read through the data (`ended` when the file
    // stops first); backward ones seek.
    ReadStatus seek(uint64_t position);
    ReadStatus skip(uint64_t n) { return seek(position() + n); }
    uint64_t position() const { return origin_ + pos_; }
    // The file's length (seek to the end), leaving the read position where it was.
    ReadStatus size(uint64_t& length);

  private:
    ReadStatus byte_slow(uint8_t& value);
    ReadStatus read_into(uint8_t* destination, uint32_t n, uint32_t& done);
    ReadStatus refill();

    uint16_t handle_;
    uint8_t* buffer_;
    uint64_t origin_ = 0; // file position of buffer_[0]; the system's position is origin_ + end_
    uint32_t pos_ = 0, end_ = 0;
    bool at_end_ = false; // the last refill met the end of the file
};

} // namespace korvex::image
