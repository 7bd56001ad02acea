// The sound engine's access to the card, the DMA controller and the interrupt controller: the
// DSP primitives (each poll gives up after 65,535 reads and the engine goes on) and the ports.
#pragma once

#include <cstdint>

namespace korvex::platform {
class Machine;
}

namespace korvex::sound {

constexpr uint32_t POLL_LIMIT = 65535;

uint8_t in(uint16_t port);
void out(uint16_t port, uint8_t value);

// Poll base + 0Ch until bit 7 is clear, then write the byte there.
void dsp_write(uint16_t base, uint8_t value);
// Poll base + 0Eh until bit 7 is set, then read base + 0Ah.
uint8_t dsp_read(uint16_t base);
// 1 to base + 6, `delay_reads` reads of it, 0 to it, poll base + 0Eh for data, read base + 0Ah:
// the byte read (AAh from a card that answered).
uint8_t dsp_reset(uint16_t base, int delay_reads);

} // namespace korvex::sound
