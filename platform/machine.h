// The PC the library runs on: one instance of every device model, the backend that connects
// them to the outside world, and the service points at which interrupts are delivered.
//
// Interrupts are virtual. Devices queue what they will raise (keyboard bytes, mouse
// events, later timer ticks, sound-card interrupts) with the moment it is due; the library's wait
// loops and its queries of interrupt-written fields are service points, where everything due
// runs in order on the caller's thread. With nothing due a service point costs one load and a
// compare: `service_due` is raised by whoever queues work (and, under SDL, by a 1 kHz ticker
// so that window events are fetched while the program polls).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse.h"
#include "platform/vga.h"

namespace korvex::platform {

struct MachineConfig {
    std::string platform = "headless"; // "headless" or "sdl"
    bool ems_present = true;
    uint16_t ems_pages = 2048;
    uint32_t base_memory = 2 * 1024 * 1024;
    Ems::WindowKind ems_window = Ems::WindowKind::copy;
    bool mouse_present = true;
};

// Reads KORVEX_PLATFORM, KORVEX_EMS, KORVEX_EMS_PAGES, KORVEX_BASE_MEMORY, KORVEX_EMS_WINDOW
// and KORVEX_MOUSE. A bad value ends the program with one line on stderr and status 2.
MachineConfig config_from_environment();

class Machine {
    std::unique_ptr<Backend> backend_; // first: the devices below read its clock

  public:
    explicit Machine(const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    uint64_t now() const { return backend_->now_ns(); }
    Backend& backend() { return *backend_; }

    // The slow path of a service point: fetch outside input, then deliver what is due, the
    // devices' inputs in time order (keyboard first at equal times).
    void deliver();
    // One pass of a wait loop (see Backend::idle), followed by delivery.
    void idle(WaitFor what, uint64_t deadline_ns);

    // Earliest moment at which a queued interrupt is due (UINT64_MAX when none).
    uint64_t next_due() const;
    // Whether any input (keyboard, mouse) is still queued.
    bool input_pending() const;

    InterruptController interrupts;
    Dos dos;
    Ems ems;
    Vga vga;
    KeyboardController keyboard;
    Mouse mouse;
    bool cpu_386 = true; // the processor check; there is no older processor to find
};

extern std::atomic<bool> service_due;

// The one machine, made on first use from the environment.
Machine& machine();
// Replaces the machine by a fresh one (headless controls, tests).
void machine_reset(const MachineConfig& config);
// Changes with every machine_reset: handler addresses registered with an older machine are void.
uint32_t machine_generation();

inline void service() {
    if (service_due.load(std::memory_order_relaxed)) machine().deliver();
}

} // namespace korvex::platform
