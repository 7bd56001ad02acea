// Decoding a packet's byte stream.
//
// Raw bytes come from the file through the 256-byte read_block (itself filled from a 16 KB
// read-ahead, so that the system is called once per 16 KB); each has the password
// character at password_position subtracted (the position moving on one character per raw
// byte, back to the first after the last); a decoded FFh is followed by a count (0 meaning
// 256) and a value. A block is descrambled as a whole when it is read, against the password
// repeated from the character its first byte uses, so that stretches of literal values cost a
// memchr and a memcpy and runs a memset; the one-value path gives the same values and keeps
// password_position and read_position as they move byte by byte.
#include <algorithm>
#include <cstring>

#include "lib/core/library_state.h"
#include "lib/datafile/datafile_reader.h"
#include "platform/machine.h"

namespace korvex::datafile {

namespace {

int16_t password_after(int32_t position) {
    int32_t next = position + 1;
    return static_cast<int16_t>(next >= state.datafile.password_length ? 0 : next);
}

// The next 256 file bytes into read_block, descrambled into plain_block. A refill that
// delivers fewer is the end of the file: the packet runs short at the first byte past what it
// delivered, never into bytes of an earlier block.
bool refill() {
    DatafileState& d = state.datafile;
    if (d.file_taken == d.file_buffered) {
        uint32_t got = 0;
        if (!platform::machine().dos.file_read(d.datafile_handle, d.file_buffer,
                                               DATAFILE_FILE_BUFFER, &got) ||
            got == 0)
            return false;
        d.file_buffered = got;
        d.file_taken = 0;
    }
    uint32_t n = std::min<uint32_t>(DATAFILE_BLOCK, d.file_buffered - d.file_taken);
    // A whole block is moved and descrambled 16 bytes at a time (bytes past n, left from an
    // earlier read, are never delivered); the key stream is the password repeated from the
    // character that the block's first byte uses.
    using Lanes = uint8_t __attribute__((vector_size(16)));
    const uint8_t* from = d.file_buffer + d.file_taken;
    const uint8_t* key = d.password_stream + password_after(d.password_position);
    for (uint32_t i = 0; i < DATAFILE_BLOCK; i += sizeof(Lanes)) {
        Lanes raw, k;
        std::memcpy(&raw, from + i, sizeof raw);
        std::memcpy(&k, key + i, sizeof k);
        std::memcpy(d.read_block + i, &raw, sizeof raw);
        raw -= k;
        std::memcpy(d.plain_block + i, &raw, sizeof raw);
    }
    d.file_taken += n;
    d.read_valid = static_cast<uint16_t>(n);
    d.read_position = 0;
    return true;
}

// One raw byte, descrambled; 0 once the packet is short.
uint8_t raw_value() {
    DatafileState& d = state.datafile;
    if (d.read_short) return 0;
    if (++d.read_position >= d.read_valid) {
        if (d.read_position < DATAFILE_BLOCK || !refill()) {
            d.read_short = 1;
            return 0;
        }
    }
    d.password_position = password_after(d.password_position);
    return d.plain_block[d.read_position];
}

// Literal values up to the next escape or the end of the block, at most `room`; at an escape
// or a spent block, one value of the one-value path. Returns the count written.
uint32_t literals(uint8_t* to, uint32_t room) {
    DatafileState& d = state.datafile;
    int32_t next = d.read_position + 1;
    if (next >= d.read_valid) {
        to[0] = value_next();
        return 1;
    }
    const uint8_t* from = d.plain_block + next;
    uint32_t m = std::min<uint32_t>(room, static_cast<uint32_t>(d.read_valid - next));
    const void* escape = std::memchr(from, ESCAPE, m);
    uint32_t plain = escape ? static_cast<uint32_t>(static_cast<const uint8_t*>(escape) - from) : m;
    if (plain == 0) {
        to[0] = value_next();
        return 1;
    }
    std::memcpy(to, from, plain);
    d.read_position = static_cast<int16_t>(d.read_position + plain);
    if (d.password_length)
        d.password_position = static_cast<int16_t>(
            (password_after(d.password_position) + plain - 1) % d.password_length);
    return plain;
}

} // namespace

void decoder_reset() {
    DatafileState& d = state.datafile;
    d.password_position = -1;
    d.run_left = 0;
    d.read_position = DATAFILE_BLOCK - 1;
    d.read_valid = DATAFILE_BLOCK;
    d.read_short = 0;
    d.file_buffered = d.file_taken = 0;
}

uint8_t value_next() {
    DatafileState& d = state.datafile;
    if (d.run_left > 0) {
        --d.run_left;
        return d.run_value;
    }
    uint8_t v = raw_value();
    if (v != ESCAPE) return v;
    uint8_t count = raw_value();
    uint8_t value = raw_value();
    d.run_left = static_cast<uint8_t>(count - 1);
    d.run_value = value;
    return value;
}

bool values_read(uint8_t* out, uint64_t count) {
    DatafileState& d = state.datafile;
    uint8_t dropped[DATAFILE_BLOCK];
    while (count > 0) {
        if (d.read_short) return false;
        uint8_t* to = out ? out : dropped;
        auto room =
            static_cast<uint32_t>(std::min<uint64_t>(count, out ? UINT32_MAX : sizeof dropped));
        uint32_t got;
        if (d.run_left > 0) {
            got = std::min<uint32_t>(d.run_left, room);
            std::memset(to, d.run_value, got);
            d.run_left = static_cast<uint8_t>(d.run_left - got);
        } else {
            got = literals(to, room);
        }
        if (out) out += got;
        count -= got;
    }
    return !d.read_short;
}

bool length_read(uint16_t& length) {
    uint8_t b[4];
    if (!values_read(b, sizeof b)) return false;
    length = static_cast<uint16_t>(b[2] << 8 | b[3]);
    return true;
}

bool word_read(uint16_t& value) {
    uint8_t b[2];
    if (!values_read(b, sizeof b)) return false;
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

} // namespace korvex::datafile
