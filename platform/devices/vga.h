// Display adapter: text mode 03h and the 320x200x256 mode 13h.
//
//   port / service   meaning
//   BIOS 00h         set mode: 13h clears the 64,000-byte screen at A000h and resets the
//                    colour registers to the adapter's default palette; 03h is 80x25 text
//   3C8h             colour write index: the entry the next three data writes set
//   3C7h             colour read index: the entry the next three data reads return
//   3C9h             colour data: red, green, blue in turn, 6 bits each (written values are
//                    kept in 6 bits); after the third access the index moves to the next entry
//   3DAh             input status: bit 3 = vertical retrace in progress, bit 0 = display
//                    disabled (set during the retrace too)
//   8x8 font         256 glyphs x 8 rows, leftmost pixel in bit 7 (vga_font.cpp)
//
// Timing: mode 13h scans 449 lines of 800 dots at 25.175 MHz, 70.086 frames a second. Retrace
// k starts at k * RETRACE_PERIOD_NS of the backend's clock and lasts two lines.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/devices/screen_size.h"

namespace korvex::platform {

class Clock;

constexpr uint64_t RETRACE_PERIOD_NS = 14'268'123; // 800 * 449 / 25.175 MHz
constexpr uint64_t RETRACE_PULSE_NS = 63'555;      // two lines of 800 dots

const uint8_t* vga_font8x8();

class Vga {
  public:
    explicit Vga(Clock& clock);

    void set_mode(uint8_t mode); // BIOS function 00h
    uint8_t mode() const { return mode_; }

    // Display memory at A000h (64 KB, of which the first 64,000 bytes are the 320x200 screen).
    uint8_t* memory() { return memory_; }
    const uint8_t* memory() const { return memory_; }

    void port3c8_write(uint8_t index);
    void port3c7_write(uint8_t index);
    void port3c9_write(uint8_t value);
    uint8_t port3c9_read();
    uint8_t port3da_read() const;

    // The 256 entries as stored (6-bit values), for backends and tests; not a port.
    const uint8_t* dac() const { return dac_; }

    // Retrace schedule on the backend's clock.
    static bool in_retrace(uint64_t now_ns) {
        return now_ns % RETRACE_PERIOD_NS < RETRACE_PULSE_NS;
    }
    static uint64_t retrace_count(uint64_t now_ns) { return now_ns / RETRACE_PERIOD_NS; }
    // The next moment after now_ns at which bit 3 changes.
    static uint64_t next_edge(uint64_t now_ns);

    // Called after every mode change, with the new mode (backends show or hide the picture).
    std::function<void(uint8_t)> on_mode_change;

  private:
    void reset_dac();

    Clock& clock_;
    uint8_t mode_ = 0x03;
    alignas(64) uint8_t memory_[65536] = {};
    uint8_t dac_[768] = {};
    uint8_t write_index_ = 0, write_phase_ = 0;
    uint8_t read_index_ = 0, read_phase_ = 0;
};

} // namespace korvex::platform
