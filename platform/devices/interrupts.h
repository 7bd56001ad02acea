// Interrupt controller and vector table.
//
//   vector table   256 far addresses (segment << 16 | offset), get/set as DOS 35h/25h do
//   handlers       code the platform can enter: a far address names a registered handler
//   callbacks      a device given a far address (the mouse service's event callback) enters it
//                  with call(), as raise() enters the code a vector names
//   port 20h       end-of-interrupt command (20h); counted so tests can see handlers acknowledge
//   port 21h       mask register of the first controller: bit n set = line n (vector 8 + n) is
//                  not delivered; lines 0 (timer), 1 (keyboard) and 2 (cascade) start unmasked,
//                  3 to 7 masked, as a BIOS leaves them
//
// A vector holds an address, not a function: the library saves and restores addresses exactly as
// a DOS program does, and raising an interrupt looks up whatever handler the vector names now.
//
// The sound card raises its line from the audio thread under a real audio device, so what a
// raise reads (vectors, mask, handlers) and what a handler writes here (end-of-interrupt) may be
// used from two threads: vectors and the mask are single atomic words, handlers are never moved
// once registered.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvex::platform {

using FarAddress = uint32_t;

constexpr FarAddress far_address(uint16_t segment, uint16_t offset) {
    return static_cast<FarAddress>(segment) << 16 | offset;
}

// Vector numbers the library and the devices use.
namespace vec {
constexpr uint8_t timer = 0x08;
constexpr uint8_t keyboard = 0x09;
constexpr uint8_t font_high = 0x1F;
constexpr uint8_t critical_error = 0x24;
constexpr uint8_t ems = 0x67;
// Line n of the first controller raises vector IRQ_BASE + n.
constexpr uint8_t IRQ_BASE = 0x08;
} // namespace vec

// Critical-error handler answers (the value returned in AL on a PC).
namespace critical {
constexpr int ignore = 0;
constexpr int retry = 1;
constexpr int abort = 2;
constexpr int fail = 3;
} // namespace critical

class InterruptController {
  public:
    using Handler = std::function<int()>;
    static constexpr uint32_t HANDLER_CAPACITY = 256;
    static constexpr uint8_t MASK_AT_START = 0xF8;

    InterruptController();

    FarAddress vector_get(uint8_t number) const {
        return vectors_[number].load(std::memory_order_acquire);
    }
    void vector_set(uint8_t number, FarAddress address) {
        vectors_[number].store(address, std::memory_order_release);
    }

    // Makes code enterable: returns the far address under which `handler` can be installed
    // (0, which names no code, once HANDLER_CAPACITY handlers exist).
    FarAddress handler_register(Handler handler);

    // Enters the handler that the vector names; returns its answer, or -1 when the vector
    // names no code (an unset vector, which on a PC would crash; here nothing happens).
    int raise(uint8_t number);
    // Enters the handler at a far address a device was given (a callback), as raise does.
    int call(FarAddress address);
    // A device's interrupt line 0-7: raises vector 8 + line unless the line is masked; false
    // when masked.
    bool line_raise(uint8_t line);

    // Port 20h.
    void port20_write(uint8_t value);
    uint32_t eoi_count() const { return eoi_count_.load(std::memory_order_relaxed); }
    // Port 21h.
    uint8_t port21_read() const { return mask_.load(std::memory_order_acquire); }
    void port21_write(uint8_t value) { mask_.store(value, std::memory_order_release); }

  private:
    std::atomic<FarAddress> vectors_[256] = {};
    std::unique_ptr<Handler[]> handlers_;
    std::atomic<uint32_t> handler_count_{0};
    std::atomic<uint32_t> eoi_count_{0};
    std::atomic<uint8_t> mask_{MASK_AT_START};
};

} // namespace korvex::platform
