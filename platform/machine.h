// The PC the library runs on: one instance of every device model, the backend that connects
// them to the outside world, and the service points at which interrupts are delivered.
//
// Interrupts are virtual. Devices queue what they will raise (keyboard bytes, mouse
// events, timer ticks, sound-card interrupts) with the moment it is due, as events of the one
// scheduler; the library's wait loops and its queries of interrupt-written fields are service
// points, where every event due runs in order on the caller's thread. With nothing due a
// service point costs one load and a compare: `service_due` is raised by the scheduler when an
// event is queued (and, under SDL and Win32, by the window thread as input arrives and by a
// ticker at each timed event's moment, so that both are taken while the program polls).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/devices/dma.h"
#include "platform/devices/dos.h"
#include "platform/devices/ems.h"
#include "platform/devices/game_port.h"
#include "platform/devices/interrupts.h"
#include "platform/devices/interval_timer.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/devices/mouse.h"
#include "platform/devices/sound_card.h"
#include "platform/devices/vga.h"
#include "platform/scheduler.h"
#include "platform/settings.h"

namespace korvex::platform {

struct MachineConfig {
    std::string platform = "headless"; // a name of backend_table(); "" for the default
    bool ems_present = true;
    uint16_t ems_pages = 2048;
    uint32_t base_memory = 2 * 1024 * 1024;
    Ems::WindowKind ems_window = Ems::WindowKind::copy;
    bool mouse_present = true;
    SoundCardConfig sound_card;
    Settings settings; // everything else a backend or device reads (the window's, ...)
};

// The machine's part of the settings; a bad value leaves its default and a line in
// settings.problems().
MachineConfig config_from_settings(const Settings& settings);
MachineConfig config_from_environment();

class Machine {
    std::string problems_;             // bad settings, one line each
    std::unique_ptr<Backend> backend_; // before the devices: they read its clock

  public:
    explicit Machine(const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    uint64_t now() const { return backend_->now_ns(); }
    Backend& backend() { return *backend_; }
    // The settings that were not valid, one line each ("" when all were).
    const std::string& settings_problems() const { return problems_; }

    // The slow path of a service point: fetch outside input, then run every event due.
    void deliver();
    // One pass of a wait loop (see Backend::idle), followed by delivery.
    void idle(WaitFor what, uint64_t deadline_ns);

    // Earliest moment at which a queued interrupt is due (UINT64_MAX when none).
    uint64_t next_due() const;
    // Whether any input (keyboard, mouse) is still queued.
    bool input_pending() const;

    Scheduler scheduler;
    InterruptController interrupts;
    Dos dos;
    Ems ems;
    Vga vga;
    KeyboardController keyboard;
    Mouse mouse;
    IntervalTimer timer;
    GamePort game_port;
    Dma dma;
    SoundCard sound_card; // last: it stops the audio device's thread before the others go
    bool cpu_386 = true;  // the processor check; there is no older processor to find
};

// The program reads the settings' problems itself (settings_problems): a machine made from now
// on does not report them.
void settings_problems_asked();

// True while the process's exit destroys the machine (a backend then ends as at exit).
bool process_exiting();

// The one machine, made on first use from the environment. When the host cannot give it its
// memory or threads, machine_make answers null (after one line saying why) and tries again at
// its next call; an operation that has a failure result asks it first (lib_init). machine()
// itself, for everything else, then ends the program with status 1.
Machine* machine_make() noexcept;
extern Machine* the_machine; // null until made; written by machine.cpp only
[[gnu::cold]] Machine& machine_first_use();
inline Machine& machine() {
    if (Machine* m = the_machine) [[likely]]
        return *m;
    return machine_first_use();
}
// Replaces the machine by a fresh one (headless controls, tests); false, with no machine left,
// when the fresh one cannot be made (the next use tries again).
bool machine_reset(const MachineConfig& config) noexcept;
bool machine_reset_from_environment() noexcept;
// Changes with every machine_reset: handler addresses registered with an older machine are void.
uint32_t machine_generation();

inline void service() {
    if (service_due.load(std::memory_order_relaxed)) machine().deliver();
}

} // namespace korvex::platform
