/*
 * Routes each byte read or written at a port number to the interrupt controller, the DMA
 * controller or the sound card, tested in that order, so the first match answers.
 */
#include "platform/devices/io_ports.h"

#include "platform/machine.h"

namespace korvex::platform {

uint8_t port_in(Machine& pc, uint16_t port) {
    if (port == 0x21) return pc.interrupts.port21_read();
    if (Dma::decodes(port)) {
        // DMA registers are touched only between the sound card's lock() and unlock(), on both
        // reads and writes.
        pc.sound_card.lock();
        uint8_t v = pc.dma.port_read(port);
        pc.sound_card.unlock();
        return v;
    }
    if (pc.sound_card.decodes(port)) return pc.sound_card.port_read(port);
    return 0xFF;
}

void port_out(Machine& pc, uint16_t port, uint8_t value) {
    if (port == 0x20)
        pc.interrupts.port20_write(value);
    else if (port == 0x21)
        pc.interrupts.port21_write(value);
    else if (Dma::decodes(port)) {
        pc.sound_card.lock();
        pc.dma.port_write(port, value);
        pc.sound_card.unlock();
    } else if (pc.sound_card.decodes(port))
        pc.sound_card.port_write(port, value);
}

} // namespace korvex::platform
