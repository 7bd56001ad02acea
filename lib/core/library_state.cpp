#include "lib/core/library_state.h"

#include "lib/core/handlers.h"
#include "platform/library_hooks.h"

namespace korvex {

LibraryState state;

void state_reset() {
    state = LibraryState{};
}

namespace {

// Here, beside the state every program links, so that the hooks are in place whenever the
// machine controls are.
[[maybe_unused]] const bool hooks_registered = [] {
    platform::LibraryHooks& hooks = platform::library_hooks();
    hooks.state_reset = state_reset;
    hooks.critical_guard = [] { return handler_address(LibraryHandler::critical_error); };
    return true;
}();

} // namespace

} // namespace korvex
