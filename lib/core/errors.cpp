/*
 * Keeps one error code in the shared library state and turns it into a fixed 32-character text on
 * request. error_set overwrites the code already there, and lib_error_text reads it without
 * clearing it, so the same text comes back until another code is stored. The table is checked at
 * compile time, which lets the copy take 32 bytes whatever the code.
 */
#include "lib/core/errors.h"

#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"

namespace korvex {

namespace {

// One row per code, each exactly 32 characters: the array bound rejects a longer message and
// the check below a shorter one.
constexpr char MESSAGES[MESSAGE_COUNT][MESSAGE_LENGTH + 1] = {
    "Library already initialized     ", "386 or better CPU not found     ",
    "No EMM driver detected          ", "Not enough free EMS memory      ",
    "Unable to open file             ", "General file reading error      ",
    "Blender map already allocated   ", "Not enough free base memory     ",
    "Blender map is not active       ", "Cannot create file              ",
    "General file writing error      ", "Unknown or bad file format      ",
    "No sounds initialized           ", "DMA channel not supported       ",
    "Failed to reset sound card DSP  ", "High mixing speed not supported ",
    "Old sound card not supported    ", "File format not supported       ",
    "Sound exceed 64k size limit     ", "Unknown sound slot              ",
    "Cannot read past end of file    ", "Can't open two FLI files at once",
    "Incompatible blender map        ", "BLASTER variable not set        ",
    "Sound engine not yet initialized", "Datafile not yet opened         ",
    "Unknown packet ID               ", "Bad password or corrupted data  ",
    "Can't open two datafiles at once", "Operation successful            ",
    "Interrupt line not supported    ",
};

// Looks at the 32 text positions and not the terminator after them; a row missing from the table
// would be all zeros and fail too.
constexpr bool all_full_length() {
    for (const auto& m : MESSAGES)
        for (int i = 0; i < MESSAGE_LENGTH; ++i)
            if (m[i] == '\0') return false;
    return true;
}
static_assert(all_full_length(), "every message is padded to 32 characters");

} // namespace

// A code of 31 or above gives the text of code 29, so no byte value reads outside the table.
const char* error_message(uint8_t code) {
    return MESSAGES[code < MESSAGE_COUNT ? code : err::success];
}

void error_set(uint8_t code) {
    state.core.error_code = code;
}

} // namespace korvex

using namespace korvex;

extern "C" {

// Writes 32 bytes and no terminator: the caller must not treat the buffer as a C string.
KORVEX_API void lib_error_text(char buffer[32]) {
    if (!buffer) return;
    std::memcpy(buffer, error_message(state.core.error_code), MESSAGE_LENGTH);
}

} // extern "C"
