// A bounded ring of 8-bit samples between one writer thread and one reader thread, without a
// lock: the audio device's thread writes what the card played, the program's side reads it.
//
// The capacity is fixed when the ring is made (a power of two), so writing never allocates.
// A write that does not fit whole writes nothing and returns false: the reader sees either all
// of a block or none of it, never a torn one.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace korvex::platform {

class SampleRing {
  public:
    // Holds at least `capacity` samples (rounded up to a power of two). The memory is not
    // touched here: a large ring costs only what is written into it.
    explicit SampleRing(size_t capacity) : mask_(std::bit_ceil(std::max<size_t>(capacity, 2)) - 1) {
        bytes_.reset(new uint8_t[mask_ + 1]);
    }
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    size_t capacity() const { return mask_ + 1; }
    // What the reader would get now (exact on the reader's thread; a lower bound elsewhere).
    size_t size() const {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }

    // The writer's thread.
    bool write(const uint8_t* samples, size_t count) {
        size_t tail = tail_.load(std::memory_order_relaxed);
        size_t head = head_.load(std::memory_order_acquire);
        if (count > capacity() - (tail - head)) return false;
        copy_in(tail, samples, count);
        tail_.store(tail + count, std::memory_order_release);
        return true;
    }

    // The reader's thread: up to `capacity` of the oldest samples into `out` (nullptr drops
    // them); how many.
    size_t read(uint8_t* out, size_t capacity) {
        size_t head = head_.load(std::memory_order_relaxed);
        size_t tail = tail_.load(std::memory_order_acquire);
        size_t n = std::min(capacity, tail - head);
        if (out) copy_out(head, out, n);
        head_.store(head + n, std::memory_order_release);
        return n;
    }

  private:
    void copy_in(size_t at, const uint8_t* from, size_t count) {
        size_t start = at & mask_, first = std::min(count, capacity() - start);
        std::memcpy(bytes_.get() + start, from, first);
        std::memcpy(bytes_.get(), from + first, count - first);
    }
    void copy_out(size_t at, uint8_t* to, size_t count) const {
        size_t start = at & mask_, first = std::min(count, capacity() - start);
        std::memcpy(to, bytes_.get() + start, first);
        std::memcpy(to + first, bytes_.get(), count - first);
    }

    const size_t mask_;
    std::unique_ptr<uint8_t[]> bytes_;
    // Counts of samples written and read since the ring was made; only their difference matters.
    std::atomic<size_t> head_{0}, tail_{0};
};

} // namespace korvex::platform
