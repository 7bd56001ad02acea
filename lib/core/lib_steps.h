// The steps that lib_init and lib_close take, one table each, and the core's own steps.
//
// Each subsystem keeps its start-up and shutdown steps in its own folder and writes only its own
// fields; a subsystem joins by one row in lib/core/lib_init.cpp. The two orders are fixed and are
// not mirror images (sound lays out its slots before expanded memory is reserved and stops
// before it is released), so start and end steps have a table each.
#pragma once

#include <cstdint>

namespace korvex {

// lib_init's arguments, as every start step sees them.
struct StartRequest {
    int16_t layers;
    int16_t sound_slots;
    uint16_t user_kb;
};

// 0 to go on; otherwise lib_init's result, the step having stored the error code. A failing
// step ends start-up: the steps after it do not run.
using StartStep = int16_t (*)(const StartRequest&);
using EndStep = void (*)();

// A start step that needs no argument and cannot fail, as a table row takes it.
template <void (*Step)()> int16_t plain(const StartRequest&) {
    Step();
    return 0;
}

struct StartRow {
    const char* subsystem;
    StartStep step;
};

// `when_closed`: the step runs even when the library is not open. Removing what a program
// installed before a lib_init that failed (a handler, a vector) must not wait for an open
// library; releasing what only a successful lib_init reserves must.
struct EndRow {
    const char* subsystem;
    EndStep step;
    bool when_closed;
};

// The core's steps (lib/core/core_steps.cpp).
int16_t base_layers_forget(const StartRequest&);
int16_t cpu_check(const StartRequest&);
int16_t ems_plan(const StartRequest&);
int16_t ems_reserve(const StartRequest&);
void ems_release();
void base_layers_release();
void graphics_mode_end();

} // namespace korvex
