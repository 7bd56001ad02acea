#include "lib/core/library_state.h"

namespace korvex {

LibraryState state;

void state_reset() {
    state = LibraryState{};
}

} // namespace korvex
