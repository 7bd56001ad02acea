// What the machine controls need of the library, given by the library when it loads, so that
// the platform never reaches up into it.
#pragma once

#include "platform/devices/interrupts.h"

namespace korvex::platform {

struct LibraryHooks {
    void (*state_reset)() = nullptr;          // the library's state as at load (headless_reset)
    FarAddress (*critical_guard)() = nullptr; // the far address of its critical-error guard
};

// The one set of hooks; empty until the library registers them.
LibraryHooks& library_hooks();

} // namespace korvex::platform
