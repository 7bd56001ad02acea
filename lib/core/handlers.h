// Far addresses of the library's own interrupt-time code on the current machine.
#pragma once

#include "platform/devices/interrupts.h"

namespace korvex {

enum class LibraryHandler { keyboard, critical_error, mouse_event, timer, sound_card, count_ };

// Registers the handler with the machine on first use (again after a machine reset).
platform::FarAddress handler_address(LibraryHandler which);

} // namespace korvex
