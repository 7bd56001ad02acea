// Services the library's file operations share: the critical-error guard, the one-byte file
// transfers and the record sort.
#include <cstring>

#include "korvex/korvex.h"
#include "lib/core/handlers.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

using namespace korvex;

extern "C" {

// Saves the vector in force before replacing it, so that disarm can put it back. There is one
// saved value: arming twice with no disarm between would save the library's own handler and lose
// the earlier one.
KORVEX_API void critical_error_guard_arm(void) {
    auto& interrupts = platform::machine().interrupts;
    state.core.saved_error_vector = interrupts.vector_get(platform::vec::critical_error);
    interrupts.vector_set(platform::vec::critical_error,
                          handler_address(LibraryHandler::critical_error));
}

KORVEX_API void critical_error_guard_disarm(void) {
    platform::machine().interrupts.vector_set(platform::vec::critical_error,
                                              state.core.saved_error_vector);
}

// Returns 1 when the call fails, else 0. A call that succeeds but delivers no byte also returns 0,
// and file_byte then keeps its former value.
KORVEX_API int16_t file_byte_read(uint16_t file) {
    uint8_t byte = 0;
    uint32_t got = 0;
    if (!platform::machine().dos.file_read(file, &byte, 1, &got)) return 1;
    if (got == 1) state.core.file_byte = byte;
    return 0;
}

KORVEX_API int16_t file_byte_write(uint16_t file) {
    return platform::machine().dos.file_write(file, &state.core.file_byte, 1, nullptr) ? 0 : 1;
}

KORVEX_API uint8_t file_byte_get(void) {
    return state.core.file_byte;
}

KORVEX_API void file_byte_set(uint8_t value) {
    state.core.file_byte = value;
}

KORVEX_API void record_sort(void* records, int16_t count, int16_t record_size, int16_t key_offset) {
    // The 2-byte key must lie inside the record; anything else names no sort.
    if (!records || record_size < 2 || key_offset < 0 || key_offset > record_size - 2) return;
    auto* bytes = static_cast<uint8_t*>(records);
    // Copied out bytewise, since a record may start at an odd address. The key is signed: FFFFh
    // sorts before 0.
    auto key = [&](int i) {
        int16_t k;
        std::memcpy(&k, bytes + static_cast<size_t>(i) * record_size + key_offset, 2);
        return k;
    };
    // Pass i leaves the smallest remaining key at i: keys 3, 1, 2 become 1, 3, 2 after the first
    // pass and 1, 2, 3 after the second. Equal keys are swapped as well, so two records with the
    // same key change places. A count below 2 changes nothing.
    for (int i = 0; i <= count - 2; ++i)
        for (int j = i + 1; j <= count - 1; ++j)
            if (key(i) >= key(j))
                for (int b = 0; b < record_size; ++b)
                    std::swap(bytes[static_cast<size_t>(i) * record_size + b],
                              bytes[static_cast<size_t>(j) * record_size + b]);
}

} // extern "C"
