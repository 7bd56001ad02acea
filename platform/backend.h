// What a backend gives the device models: a clock, a way to wait, and the outside world's
// input and output. One implementation per folder (headless/, sdl/), each with one factory;
// the build lists the factories it has in a table (backend_table.cpp.in), and
// KORVEX_PLATFORM picks one by name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/settings.h"

namespace korvex::platform {

class Machine;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint64_t now_ns() const = 0;
};

// What a wait loop is waiting for, so that a backend can tell a wait that will end (time)
// from one that only input can end.
enum class WaitFor : uint8_t { time, input };

class Backend : public Clock {
  public:
    virtual const char* name() const = 0;

    // How far now_ns() is held behind the host's clock after a wait that woke late (0 where the
    // clock is never held): input timed from the host's clock adds it back.
    virtual uint64_t clock_held_back_ns() const { return 0; }

    // Connects the backend to the machine's devices; called once, after the devices exist.
    virtual void attach(Machine& machine) = 0;

    // One pass of a wait loop: let time pass towards `deadline_ns` (the next moment the loop's
    // condition can change by time alone; UINT64_MAX when only input can end it) and bring in
    // outside events. Headless: the virtual clock jumps. SDL: sleep, then spin near the deadline.
    virtual void idle(WaitFor what, uint64_t deadline_ns) = 0;

    // A service point found work due: fetch outside input (SDL events) into the device queues.
    virtual void pump() = 0;

    // The display mode changed (show or hide the window).
    virtual void mode_changed(uint8_t mode) = 0;

    // A virtual clock moves only when the program waits or is told to (time_advance); a real
    // one is the host's.
    virtual bool clock_virtual() const { return false; }
    // Moves a virtual clock on by `ns`, running the machine's events at their moments as it
    // passes them; a real clock ignores it.
    virtual void time_advance(uint64_t) {}

    // Whether the program's pictures reach a window (a page's canvas counts); when not, `why`
    // says why. A backend that opens its window on first use opens it here (hidden), and then
    // leaves saying what happens without one to the program that asked.
    virtual bool window_present(std::string& why) {
        why = "the headless backend shows no window";
        return false;
    }

    // The program is ending because a wait can never finish; print why and exit.
    [[noreturn]] virtual void stuck(const char* why);
};

struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*make)(const Settings& settings);
};

// The backends this build has, the default first.
std::span<const BackendEntry> backend_table();
const BackendEntry* backend_find(std::string_view name);

} // namespace korvex::platform
