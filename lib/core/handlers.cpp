/*
 * Gives the library's interrupt-time routines far addresses that can be put in a vector. A request
 * to handler_address takes the routine's code from code_of, registers it with the machine and
 * remembers the address for later requests. When the machine's generation changes, the remembered
 * address no longer counts and the next request registers again.
 */
#include "lib/core/handlers.h"

#include "korvex/korvex.h"
#include "platform/machine.h"

namespace korvex {

namespace {

struct Registered {
    uint32_t generation = 0;
    platform::FarAddress address = 0;
};
Registered registered[static_cast<int>(LibraryHandler::count_)];

platform::InterruptController::Handler code_of(LibraryHandler which) {
    switch (which) {
    case LibraryHandler::keyboard:
        return [] {
            keyboard_interrupt();
            return 0;
        };
    case LibraryHandler::critical_error:
        // Every device error fails the call that met it; nobody is asked.
        return [] { return platform::critical::fail; };
    case LibraryHandler::mouse_event:
        // The service passes the event in registers: CX x, DX y, BX buttons.
        return [] {
            const auto& r = platform::machine().mouse.callback_registers();
            mouse_event(r.x, r.y, static_cast<int16_t>(r.buttons));
            return 0;
        };
    case LibraryHandler::timer:
        return [] {
            timer_interrupt();
            return 0;
        };
    case LibraryHandler::sound_card:
        return [] {
            sound_interrupt();
            return 0;
        };
    case LibraryHandler::count_: break;
    }
    // Reached only by a value whose case does not return: a handler that does nothing.
    return [] { return 0; };
}

} // namespace

// A fresh entry holds generation 0, so the first request registers when the machine's generation
// is any other number. count_ is the size of the array and must not be passed.
platform::FarAddress handler_address(LibraryHandler which) {
    Registered& r = registered[static_cast<int>(which)];
    uint32_t generation = platform::machine_generation();
    if (r.generation != generation) {
        r.address = platform::machine().interrupts.handler_register(code_of(which));
        r.generation = generation;
    }
    return r.address;
}

} // namespace korvex
