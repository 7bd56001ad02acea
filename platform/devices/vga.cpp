/*
 * Models the display adapter as plain arrays: display memory and 256 colours of three bytes, with
 * two separate cursors into the colours, one for writing and one for reading. An index port sets a
 * cursor, then each data access handles one component and moves it on. Retrace is worked out from
 * the clock on request, so no timer has to run for it.
 */
#include "platform/devices/vga.h"

#include <cstring>

#include "platform/backend.h"

namespace korvex::platform {

namespace {

// The adapter's palette after a mode set: 16 CGA colours, 16 greys, a 24-hue wheel at three
// saturations and three brightnesses, then 8 blacks.
void default_palette(uint8_t* dac) {
    for (int i = 0; i < 16; ++i) {
        // Bit 3 adds 21 to all three components: colour 12 gets red 42 + 21 = 63, with green and
        // blue at 21.
        int hi = (i & 8) ? 21 : 0;
        uint8_t r = static_cast<uint8_t>(((i & 4) ? 42 : 0) + hi);
        uint8_t g = static_cast<uint8_t>(((i & 2) ? 42 : 0) + hi);
        uint8_t b = static_cast<uint8_t>(((i & 1) ? 42 : 0) + hi);
        if (i == 6) g = 21; // brown, not dark yellow
        dac[i * 3] = r, dac[i * 3 + 1] = g, dac[i * 3 + 2] = b;
    }
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) std::memset(dac + (16 + i) * 3, greys[i], 3);

    // Hue wheel from blue through magenta, red, yellow, green and cyan back towards blue, as
    // indices into a five-step ramp of the level set.
    static const uint8_t wheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    static const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Set 3, hue 1 fills entry 32 + 72 + 1 = 105: wheel row {1, 0, 4} picks 7, 0 and 28.
    for (int set = 0; set < 9; ++set)
        for (int h = 0; h < 24; ++h)
            for (int c = 0; c < 3; ++c) dac[(32 + set * 24 + h) * 3 + c] = levels[set][wheel[h][c]];
    std::memset(dac + 248 * 3, 0, 8 * 3);
}

} // namespace

Vga::Vga(Clock& clock) : clock_(clock) {
    default_palette(dac_);
}

void Vga::reset_dac() {
    default_palette(dac_);
    write_index_ = write_phase_ = read_index_ = read_phase_ = 0;
}

void Vga::set_mode(uint8_t mode) {
    mode_ = mode;
    if (mode == 0x13) {
        std::memset(memory_, 0, sizeof memory_);
        reset_dac();
    }
    // Runs last, so the callback finds the mode, memory and colours already updated.
    if (on_mode_change) on_mode_change(mode);
}

void Vga::port3c8_write(uint8_t index) {
    write_index_ = index;
    // Drops a half-finished triple, so the next data write is red.
    write_phase_ = 0;
}

void Vga::port3c7_write(uint8_t index) {
    read_index_ = index;
    read_phase_ = 0;
}

void Vga::port3c9_write(uint8_t value) {
    dac_[write_index_ * 3 + write_phase_] = value & 0x3F;
    if (++write_phase_ == 3) {
        write_phase_ = 0;
        // Wraps from 255 to 0 in eight bits, which keeps the offset into dac_ at 767 or below.
        ++write_index_;
    }
}

uint8_t Vga::port3c9_read() {
    uint8_t value = dac_[read_index_ * 3 + read_phase_];
    if (++read_phase_ == 3) {
        read_phase_ = 0;
        ++read_index_;
    }
    return value;
}

uint8_t Vga::port3da_read() const {
    return in_retrace(clock_.now_ns()) ? 0x09 : 0x00;
}

// The result is later than now_ns even on an edge. At 14,300,000 the pulse that began at
// 14,268,123 is still on, giving 14,331,678; asked at that moment, it gives the next start,
// 28,536,246.
uint64_t Vga::next_edge(uint64_t now_ns) {
    uint64_t start = now_ns - now_ns % RETRACE_PERIOD_NS;
    if (now_ns - start < RETRACE_PULSE_NS) return start + RETRACE_PULSE_NS;
    return start + RETRACE_PERIOD_NS;
}

} // namespace korvex::platform
