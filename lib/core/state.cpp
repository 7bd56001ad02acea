/*
 * Defines the shared library state and resets it by assigning a fresh record.
 */
#include "lib/core/state.h"

namespace korvex {

LibraryState state;

void state_reset() {
    state = LibraryState{};
}

} // namespace korvex
