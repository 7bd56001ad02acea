// The datafile reader: fields of the library state owned by this subsystem.
#pragma once

#include <cstdint>

namespace korvex {

constexpr int DATAFILE_PASSWORD_MAX = 8;
constexpr int DATAFILE_BLOCK = 256;
// The system is asked for this much at a time; read_block is refilled from it.
constexpr uint32_t DATAFILE_FILE_BUFFER = 16384;
static_assert(DATAFILE_FILE_BUFFER % DATAFILE_BLOCK == 0, "blocks are taken whole from it");

struct DatafileState {
    uint8_t datafile_open_flag = 0;
    uint16_t datafile_handle = 0;
    uint16_t packet_limit = 0; // header byte 7 plus 1 (1 to 256)
    char password[DATAFILE_PASSWORD_MAX + 1] = {};
    // Index of the last password character used; -1 on entering a packet.
    int16_t password_position = 0;
    uint8_t read_block[DATAFILE_BLOCK] = {};
    // Index of the last byte taken from read_block; 255 on entering a packet.
    int16_t read_position = 0;
    uint8_t run_left = 0;
    uint8_t run_value = 0;

    // Bytes the last refill of read_block delivered: a packet that runs past them, or a read
    // that fails, ends the packet as short instead of decoding stale bytes.
    uint16_t read_valid = 0;
    uint8_t read_short = 0;
    // Characters before the password's terminating zero, and the password repeated from each
    // starting character, so that a whole block is descrambled in one pass at its refill into
    // plain_block (read_block less the characters its bytes use).
    uint8_t password_length = 0;
    uint8_t password_stream[DATAFILE_PASSWORD_MAX + DATAFILE_BLOCK] = {};
    uint8_t plain_block[DATAFILE_BLOCK] = {};
    // File bytes read ahead of read_block, from the packet's start: one system call per 16 KB
    // instead of per 256 bytes. Emptied whenever a packet is entered.
    uint8_t file_buffer[DATAFILE_FILE_BUFFER] = {};
    uint32_t file_buffered = 0;
    uint32_t file_taken = 0;
};

} // namespace korvex
