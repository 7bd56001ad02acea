/*
 * Models a PC's DMA controller as registers that port writes set up and read consumes. A program
 * writes a channel's address, count, page and mode and unmasks it; a device then calls read, which
 * fetches each byte through bus_byte from host memory that bus_map has placed on the bus. One
 * flip-flop serves all four channels, for reads and writes of ports 00h-07h alike, so it must be
 * in a known state before a byte pair.
 */
#include "platform/devices/dma.h"

namespace korvex::platform {

namespace {

constexpr uint8_t PAGE_PORTS[Dma::CHANNELS] = {0x87, 0x83, 0x81, 0x82};
constexpr uint8_t TRANSFER_READ = 0x08; // mode bits 2-3 = 10: memory to device
constexpr uint8_t AUTO_INIT = 0x10;
constexpr uint8_t DECREMENT = 0x20;
// Bus regions are placed from here on, one 64 KB page apiece.
constexpr uint32_t BUS_START = 0x20000;
constexpr uint32_t BUS_END = 0xA0000;

} // namespace

Dma::Dma() = default;

bool Dma::decodes(uint16_t port) {
    if (port <= 0x0F) return true;
    for (uint8_t p : PAGE_PORTS)
        if (port == p) return true;
    return false;
}

void Dma::port_write(uint16_t port, uint8_t value) {
    for (int c = 0; c < CHANNELS; ++c)
        if (port == PAGE_PORTS[c]) {
            channels_[c].page = value;
            return;
        }
    if (port < 0x08) {
        Channel& ch = channels_[port >> 1];
        // Ports come in pairs by channel: 03h >> 1 is channel 1, and the odd bit selects its
        // count.
        bool is_count = port & 1;
        uint16_t& base = is_count ? ch.base_count : ch.base_address;
        // Writing 34h and then 12h to port 02h leaves 1234h in channel 1's base address. The
        // current register is copied after each byte, so between the two it holds a half-written
        // value.
        if (!flip_flop_)
            base = static_cast<uint16_t>((base & 0xFF00) | value);
        else
            base = static_cast<uint16_t>((base & 0x00FF) | value << 8);
        (is_count ? ch.count : ch.address) = base;
        flip_flop_ = !flip_flop_;
        return;
    }
    switch (port) {
    case 0x0A: channels_[value & 3].masked = value & 4; break;
    case 0x0B: channels_[value & 3].mode = value; break;
    case 0x0C: flip_flop_ = false; break;
    case 0x0D:
        for (Channel& ch : channels_) ch.masked = true;
        flip_flop_ = false;
        status_ = 0;
        break;
    case 0x0E:
        for (Channel& ch : channels_) ch.masked = false;
        break;
    case 0x0F:
        for (int c = 0; c < CHANNELS; ++c) channels_[c].masked = value >> c & 1;
        break;
    default: break; // 08h command, 09h request
    }
}

uint8_t Dma::port_read(uint16_t port) {
    if (port < 0x08) {
        const Channel& ch = channels_[port >> 1];
        uint16_t v = port & 1 ? ch.count : ch.address;
        uint8_t byte = static_cast<uint8_t>(flip_flop_ ? v >> 8 : v);
        flip_flop_ = !flip_flop_;
        return byte;
    }
    if (port == 0x08) {
        uint8_t s = status_;
        status_ = 0;
        return s;
    }
    for (int c = 0; c < CHANNELS; ++c)
        if (port == PAGE_PORTS[c]) return channels_[c].page;
    return 0xFF;
}

uint32_t Dma::read(uint8_t channel, uint8_t* out, uint32_t count) {
    Channel& ch = channels_[channel & 3];
    uint32_t done = 0;
    while (done < count) {
        // Tested for each byte, since terminal count can mask the channel in the middle of a
        // request: with count 2 and no auto-initialise, a request for 10 bytes gets 3.
        if (ch.masked || (ch.mode & 0x0C) != TRANSFER_READ) break;
        out[done++] = bus_byte(static_cast<uint32_t>(ch.page) << 16 | ch.address);
        ch.address = static_cast<uint16_t>(ch.mode & DECREMENT ? ch.address - 1 : ch.address + 1);
        // The test sees the count before the decrement, so a count of 0 still delivers its byte.
        // The count then wraps to FFFFh and stays there unless it is reloaded or written.
        if (ch.count-- != 0) continue;
        status_ |= static_cast<uint8_t>(1u << (channel & 3));
        ++terminal_counts_[channel & 3];
        if (ch.mode & AUTO_INIT) {
            ch.address = ch.base_address;
            ch.count = ch.base_count;
        } else {
            ch.masked = true;
        }
    }
    return done;
}

uint8_t Dma::bus_byte(uint32_t physical) const {
    // The lower bound is tested first, so the unsigned subtraction cannot wrap.
    for (const Region& r : regions_)
        if (r.host && physical >= r.physical && physical - r.physical < r.length)
            return r.host[physical - r.physical];
    return 0xFF; // nothing answers there
}

uint32_t Dma::bus_map(uint8_t* host, uint32_t length) {
    // Each region starts on a page boundary, so the length limit alone keeps it from crossing into
    // the next page. 0 can mean failure because no region is placed below 20000h.
    if (!host || length == 0 || length > 0x10000) return 0;
    for (uint32_t page = BUS_START; page < BUS_END; page += 0x10000) {
        bool taken = false;
        for (const Region& r : regions_) taken = taken || (r.host && r.physical == page);
        if (taken) continue;
        for (Region& r : regions_)
            if (!r.host) {
                r = Region{page, length, host};
                return page;
            }
        return 0;
    }
    return 0;
}

// Only the address that bus_map returned gives a region up; an address further inside it matches
// nothing. The host memory itself is not freed.
void Dma::bus_unmap(uint32_t physical) {
    for (Region& r : regions_)
        if (r.host && r.physical == physical) r = Region{};
}

} // namespace korvex::platform
