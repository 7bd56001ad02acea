// Start-up and shutdown of the library: each subsystem's steps, in a fixed order.
//
// A subsystem joins start-up or shutdown with one row below; its step lives in its own folder
// and writes only its own fields. lib_init stops at the first step that fails; lib_close takes
// every step whose flag says there is something to undo.
#include "korvex/korvex.h"
#include "lib/blend/blender_maps.h"
#include "lib/core/errors.h"
#include "lib/core/lib_steps.h"
#include "lib/core/library_state.h"
#include "lib/datafile/datafile_shutdown.h"
#include "lib/image/fli_player.h"
#include "lib/input/keyboard_steps.h"
#include "lib/input/mouse_steps.h"
#include "lib/input/timer_service.h"
#include "lib/sound/sound_engine.h"
#include "lib/sound/sound_steps.h"
#include "lib/text/font_builtin.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

constexpr StartRow START_STEPS[] = {
    {"core", base_layers_forget},
    // The font stays installed when a later step fails.
    {"text", plain<font_record_install_platform>},
    {"core", cpu_check},
    {"core", ems_plan},
    {"sound", sound_slots_plan},
    {"core", ems_reserve},
    {"joystick", plain<joystick_poll>},
    {"mouse", plain<mouse_startup>},
};

constexpr EndRow END_STEPS[] = {
    {"timer", timer_shutdown, true},
    {"keyboard", keyboard_shutdown, true},
    {"mouse", mouse_shutdown, false},
    {"sound", sound::sound_shutdown,
     false}, // card reset, its line masked, its vector back; the volume table released
    // (when_closed).
    {"core", ems_release, false},
    {"core", base_layers_release, false},
    {"blend", blender_release_all, false},
    {"fli", fli_shutdown, false}, // the animation file closed, its buffer released
    {"datafile", datafile_shutdown, false},
    {"core", graphics_mode_end, false},
};

} // namespace

extern "C" {

KORVEX_API int16_t lib_init(int16_t layers, int16_t sound_slots, uint16_t user_kb) {
    if (state.core.initialized == 1) {
        error_set(err::already_initialized);
        return 4;
    }
    // The machine is made on first use; when the host cannot give it its memory, that is the
    // memory lib_init reports missing (and a later lib_init tries again).
    if (!platform::machine_make()) {
        error_set(err::ems_low);
        return 3;
    }
    const StartRequest request{layers, sound_slots, user_kb};
    for (const StartRow& row : START_STEPS)
        if (int16_t result = row.step(request); result != 0) return result;
    state.core.initialized = 1;
    return 0;
}

// A program may install a handler before a lib_init that fails: its removal does not wait for
// an open library, so nothing the library set stays behind in any state.
KORVEX_API void lib_close(void) {
    // No machine, nothing of the library's to undo: an open library has one, and a reset that
    // could not make a fresh one put the state back as at load.
    if (!platform::the_machine) {
        state.core.initialized = 0;
        return;
    }
    bool open = state.core.initialized == 1;
    for (const EndRow& row : END_STEPS)
        if (open || row.when_closed) row.step();
    state.core.initialized = 0;
}

KORVEX_API const char* lib_id(void) {
    return "Korvex v1.61 - game support library for the 320x200 screen with 256 colours";
}

KORVEX_API uint16_t lib_version(void) {
    return state.core.version_word;
}

} // extern "C"
