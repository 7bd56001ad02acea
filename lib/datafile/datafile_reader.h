// The datafile reader as the unpack operations use it: entering a packet by its id, and the
// decoded values of its byte stream (read ahead in 256-byte blocks, descrambled with the
// password, run-length decoded).
#pragma once

#include <cstdint>

namespace korvex::datafile {

constexpr uint8_t ESCAPE = 0xFF;
constexpr uint8_t TAG_END = 0xFE;

// Arms the critical-error guard for one unpack operation and disarms it on every way out.
class UnpackScope {
  public:
    UnpackScope();
    ~UnpackScope();
    UnpackScope(const UnpackScope&) = delete;
    UnpackScope& operator=(const UnpackScope&) = delete;

    // The common tests in their order, then the four tag values against `kind` + FEh:
    // 0 with the decoder just past the tag; 1 (error 25) no datafile open; 2 (error 26) an id
    // the directory does not hold; 3 (error 27) a tag that does not match, or a directory
    // entry or packet past the end of the file.
    int16_t enter(int16_t id, const char kind[3]);
    // As enter, but the tag is returned instead of tested (3 only when it cannot be read).
    int16_t enter_any(int16_t id, uint8_t tag[4]);
};

// Stores the error code of a failing result and passes the result on.
int16_t unpack_failure(int16_t result, uint8_t code);
// Result 3, error 27: what a packet that ends early or decodes wrongly gives.
int16_t packet_corrupt();

// The decoder set to start afresh at the file's current position.
void decoder_reset();
// The next decoded value; 0 once the packet has run short.
uint8_t value_next();
// The next `count` decoded values into `out` (nullptr: decoded and dropped). False when the
// packet ran short (a read failed or the file ended); the values before that stay written.
bool values_read(uint8_t* out, uint64_t count);
// A 4-byte length stored most significant byte first; its low 16 bits.
bool length_read(uint16_t& length);
// A 16-bit little-endian value.
bool word_read(uint16_t& value);

// Opening, closing and shutdown share this: the file closed, the flag and the key cleared.
void datafile_release();

} // namespace korvex::datafile
