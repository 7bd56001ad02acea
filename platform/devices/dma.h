// The 8-bit DMA controller (channels 0-3) and the bus addresses it reads.
//
//   port      channel  meaning
//   00h 02h   0 1      base and current address, low byte then high byte (flip-flop)
//   04h 06h   2 3
//   01h 03h   0 1      base and current count (bytes - 1), low then high (flip-flop)
//   05h 07h   2 3
//   08h       -        read: status, bits 0-3 terminal count reached (cleared by the read);
//                      write: command (ignored)
//   0Ah       -        single mask: bits 0-1 channel, bit 2 set = masked, clear = unmasked
//   0Bh       -        mode: bits 0-1 channel, bits 2-3 transfer (01 write to memory, 10 read
//                      from memory), bit 4 auto-initialise, bit 5 address decrement, bits 6-7
//                      demand / single / block / cascade
//   0Ch       -        clear the byte flip-flop (any value)
//   0Dh       -        master clear: every channel masked, flip-flop cleared
//   0Eh       -        clear every mask bit
//   0Fh       -        write every mask bit (bits 0-3)
//   87h 83h   0 1      page: bits 16-23 of the physical address
//   81h 82h   2 3
//
// A device takes bytes from a channel with `read` (memory to device): each byte comes from
// page << 16 | current address; the address steps within its 64 KB page without carrying into
// the page, as on a PC, and after the byte at count 0 the channel reaches terminal count, then
// reloads its base address and count (auto-initialise) or masks itself. A masked channel, or
// one not programmed for reading memory, delivers nothing.
//
// Memory is seen through the bus: a part of the host's memory is given a physical address by
// bus_map (below 640 KB, never crossing a 64 KB page), as a DOS program's data has one.
#pragma once

#include <cstdint>

namespace korvex::platform {

class Dma {
  public:
    static constexpr int CHANNELS = 4;
    static constexpr int BUS_REGIONS = 8;

    Dma();

    // Ports 00h-0Fh and the page registers; other ports are ignored (writes) or read FFh.
    void port_write(uint16_t port, uint8_t value);
    uint8_t port_read(uint16_t port);
    static bool decodes(uint16_t port);

    // Memory to device: up to `count` bytes of the channel into `out`; returns how many came.
    uint32_t read(uint8_t channel, uint8_t* out, uint32_t count);

    // The physical address at which `host` (length bytes, at most 64 KB) is seen; 0 when no
    // region is left. bus_unmap gives it up.
    uint32_t bus_map(uint8_t* host, uint32_t length);
    void bus_unmap(uint32_t physical);

    // What tests look at.
    struct Channel {
        uint16_t base_address = 0, base_count = 0;
        uint16_t address = 0, count = 0;
        uint8_t page = 0;
        uint8_t mode = 0;
        bool masked = true;
    };
    const Channel& channel(uint8_t n) const { return channels_[n & 3]; }
    uint32_t terminal_counts(uint8_t n) const { return terminal_counts_[n & 3]; }

  private:
    struct Region {
        uint32_t physical = 0, length = 0;
        uint8_t* host = nullptr;
    };
    uint8_t bus_byte(uint32_t physical) const;

    Channel channels_[CHANNELS];
    uint32_t terminal_counts_[CHANNELS] = {};
    uint8_t status_ = 0;
    bool flip_flop_ = false; // false: the next byte is the low one
    Region regions_[BUS_REGIONS];
};

} // namespace korvex::platform
