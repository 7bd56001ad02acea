/*
 * Routes port traffic to one chosen machine and builds the DSP handshakes on it, a reset ending in
 * the same polled read that fetches replies.
 */
#include "lib/sound/card_access.h"

#include "lib/core/library_state.h"
#include "platform/devices/io_ports.h"
#include "platform/machine.h"

namespace korvex::sound {

namespace {
platform::Machine& pc() {
    // The handler's machine when the engine runs; the program's otherwise.
    return state.sound.machine ? *state.sound.machine : platform::machine();
}
} // namespace

uint8_t in(uint16_t port) {
    return platform::port_in(pc(), port);
}

void out(uint16_t port, uint8_t value) {
    platform::port_out(pc(), port, value);
}

void dsp_write(uint16_t base, uint8_t value) {
    for (uint32_t i = 0; i < POLL_LIMIT && (in(base + 0xC) & 0x80); ++i) {
    }
    out(base + 0xC, value);
}

uint8_t dsp_read(uint16_t base) {
    // A timeout still returns whatever the data port holds, so callers must judge the byte, as
    // sound_init does with AAh.
    for (uint32_t i = 0; i < POLL_LIMIT && !(in(base + 0xE) & 0x80); ++i) {
    }
    return in(base + 0xA);
}

uint8_t dsp_reset(uint16_t base, int delay_reads) {
    out(base + 6, 1);
    // The values are discarded; the reads only hold the reset line at 1 for a while.
    for (int i = 0; i < delay_reads; ++i) in(base + 6);
    out(base + 6, 0);
    return dsp_read(base);
}

} // namespace korvex::sound
