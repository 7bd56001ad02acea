// The I/O port space, for the devices that the library programs by port.
//
//   ports                 device
//   00h-0Fh, 81h-87h      DMA controller (dma.h)
//   20h, 21h              interrupt controller: end-of-interrupt, mask register
//   base-base+0Fh         sound card (sound_card.h), base 220h unless moved
//
// Other ports read FFh, as nothing answers there; writes to them are lost.
#pragma once

#include <cstdint>

namespace korvex::platform {

class Machine;

uint8_t port_in(Machine& pc, uint16_t port);
void port_out(Machine& pc, uint16_t port, uint8_t value);

} // namespace korvex::platform
