// Interrupt controller and vector table.
//
//   vector table   256 far addresses (segment << 16 | offset), get/set as DOS 35h/25h do
//   handlers       code the platform can enter: a far address names a registered handler
//   callbacks      a device given a far address (the mouse service's event callback) enters it
//                  with call(), as raise() enters the code a vector names
//   port 20h       end-of-interrupt command (20h); counted so tests can see handlers acknowledge
//
// A vector holds an address, not a function: the library saves and restores addresses exactly as
// a DOS program does, and raising an interrupt looks up whatever handler the vector names now.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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

    InterruptController();

    FarAddress vector_get(uint8_t number) const { return vectors_[number]; }
    void vector_set(uint8_t number, FarAddress address) { vectors_[number] = address; }

    // Makes code enterable: returns the far address under which `handler` can be installed.
    FarAddress handler_register(Handler handler);

    // Enters the handler that the vector names; returns its answer, or -1 when the vector
    // names no code (an unset vector, which on a PC would crash; here nothing happens).
    int raise(uint8_t number);
    // Enters the handler at a far address a device was given (a callback), as raise does.
    int call(FarAddress address);

    // Port 20h.
    void port20_write(uint8_t value);
    uint32_t eoi_count() const { return eoi_count_; }

    bool in_interrupt() const { return depth_ > 0; }

  private:
    FarAddress vectors_[256] = {};
    std::vector<Handler> handlers_;
    uint32_t eoi_count_ = 0;
    int depth_ = 0;
};

} // namespace korvex::platform
