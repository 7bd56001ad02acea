// The library state: one static record, zero at load except for the documented initial values,
// grouped by the subsystem that owns each field. Subsystems read and write their own group and
// reach other groups only through those subsystems' operations.
#pragma once

#include "lib/blend/blend_state.h"
#include "lib/core/core_state.h"
#include "lib/datafile/datafile_state.h"
#include "lib/disk/disk_state.h"
#include "lib/draw/draw_state.h"
#include "lib/image/fli_state.h"
#include "lib/image/image_state.h"
#include "lib/input/joystick_state.h"
#include "lib/input/keyboard_state.h"
#include "lib/input/mouse_state.h"
#include "lib/input/timer_state.h"
#include "lib/sound/sound_state.h"
#include "lib/text/font_state.h"
#include "lib/text/text_state.h"

namespace korvex {

struct LibraryState {
    CoreState core;
    DrawState draw;
    FontRecord font;
    TextState text;
    BlendState blend;
    KeyboardState keyboard;
    MouseState mouse;
    JoystickState joystick;
    TimerState timer;
    SoundState sound;
    ImageState image;
    FliState fli;
    DatafileState datafile;
    DiskState disk;
};

extern LibraryState state;

// Back to the state at load (headless controls and tests). Frees nothing: the machine that
// owned the memory is replaced at the same time.
void state_reset();

} // namespace korvex
