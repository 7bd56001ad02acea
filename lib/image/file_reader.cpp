/*
 * Serves a picture file's bytes in order through a buffer, with seeks and large reads that go
 * round it where that is cheaper. The buffer holds the file bytes from origin_ up to origin_ +
 * end_, and pos_ is the next one to hand out. The system's own file position stays at origin_ +
 * end_, which refills, direct reads and size all rely on. The buffer belongs to the library state,
 * so two readers in use at once would overwrite each other's bytes.
 */
#include "lib/image/file_reader.h"

#include <algorithm>
#include <cstring>

#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace korvex::image {

FileReader::FileReader(uint16_t handle) : handle_(handle), buffer_(state.image.io_buffer) {}

// Drops whatever is still unread, so callers use up the buffer or mean to skip it.
ReadStatus FileReader::refill() {
    origin_ += end_;
    pos_ = end_ = 0;
    if (at_end_) return ReadStatus::ended;
    uint32_t got = 0;
    if (!platform::machine().dos.file_read(handle_, buffer_, IMAGE_IO_BUFFER_SIZE, &got))
        return ReadStatus::failed;
    end_ = got;
    // A short read marks the end and saves asking again; a file that exactly fills the buffer
    // shows its end on the next refill, with 0 bytes.
    if (got < IMAGE_IO_BUFFER_SIZE) at_end_ = true;
    return got == 0 ? ReadStatus::ended : ReadStatus::ok;
}

ReadStatus FileReader::byte_slow(uint8_t& value) {
    ReadStatus s = refill();
    if (s != ReadStatus::ok) return s;
    value = buffer_[pos_++];
    return ReadStatus::ok;
}

ReadStatus FileReader::read(uint8_t* destination, uint32_t n, uint32_t* transferred) {
    uint32_t done = 0;
    ReadStatus s = read_into(destination, n, done);
    if (transferred) *transferred = done;
    return s;
}

// On `ended`, done still counts the bytes delivered, which lets bmp_load keep the whole palette
// entries of a cut table.
ReadStatus FileReader::read_into(uint8_t* destination, uint32_t n, uint32_t& done) {
    uint32_t have = end_ - pos_;
    if (n <= have) {
        std::memcpy(destination, buffer_ + pos_, n);
        pos_ += n;
        done = n;
        return ReadStatus::ok;
    }
    std::memcpy(destination, buffer_ + pos_, have);
    pos_ = end_;
    done = have;
    // A remainder of at least a full buffer goes straight to the destination; the buffer is then
    // empty, with origin_ past the bytes read.
    if (n - have >= IMAGE_IO_BUFFER_SIZE) {
        if (at_end_) return ReadStatus::ended;
        uint32_t got = 0;
        if (!platform::machine().dos.file_read(handle_, destination + done, n - done, &got))
            return ReadStatus::failed;
        origin_ += end_ + got;
        pos_ = end_ = 0;
        done += got;
        if (done < n) {
            at_end_ = true;
            return ReadStatus::ended;
        }
        return ReadStatus::ok;
    }
    while (done < n) {
        ReadStatus s = refill();
        if (s != ReadStatus::ok) return s;
        uint32_t take = std::min(n - done, end_);
        std::memcpy(destination + done, buffer_, take);
        pos_ = take;
        done += take;
    }
    return ReadStatus::ok;
}

// Forward moves read through the file rather than seek, so a position past the end shows
// as `ended` at once and a file cannot claim data it does not hold.
ReadStatus FileReader::seek(uint64_t position) {
    // The end of the span counts as inside: in a 100-byte file seek(100) succeeds and seek(101)
    // gives `ended`.
    if (position >= origin_ && position <= origin_ + end_) {
        pos_ = static_cast<uint32_t>(position - origin_);
        return ReadStatus::ok;
    }
    if (position > origin_) {
        while (position > origin_ + end_) {
            ReadStatus s = refill();
            if (s != ReadStatus::ok) return s;
        }
        pos_ = static_cast<uint32_t>(position - origin_);
        return ReadStatus::ok;
    }
    // Backward: a position already passed, so within what a 32-bit seek reaches.
    if (!platform::machine().dos.file_seek(handle_, 0, static_cast<int32_t>(position), nullptr))
        return ReadStatus::failed;
    // at_end_ must be cleared, or the next refill would report the end without reading.
    origin_ = position, pos_ = end_ = 0, at_end_ = false;
    return ReadStatus::ok;
}

ReadStatus FileReader::size(uint64_t& length) {
    auto& dos = platform::machine().dos;
    uint32_t at = 0;
    if (!dos.file_seek(handle_, 2, 0, &at)) return ReadStatus::failed;
    length = at;
    // Back to where the system stood, so the buffered span stays good.
    uint64_t system = origin_ + end_;
    if (!dos.file_seek(handle_, 0, static_cast<int32_t>(system), nullptr))
        return ReadStatus::failed;
    return ReadStatus::ok;
}

} // namespace korvex::image
