// What a backend gives the device models: a clock, a way to wait, and the outside world's
// input and output. One implementation per folder (headless/, sdl/), chosen at run time.
#pragma once

#include <cstdint>
#include <memory>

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

    // The program is ending because a wait can never finish; print why and exit.
    [[noreturn]] virtual void stuck(const char* why);
};

std::unique_ptr<Backend> make_headless_backend();
std::unique_ptr<Backend> make_sdl_backend(); // nullptr when built without SDL2
bool sdl_backend_built();

} // namespace korvex::platform

namespace korvex::platform {
// Moves the headless clock on by `ns` (controls and tests); other backends ignore it.
void headless_time_advance(Backend& backend, uint64_t ns);
} // namespace korvex::platform
