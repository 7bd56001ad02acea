// The window's settings from the environment:
//
//   KORVEX_ASPECT=4:3|square   the picture's shape (default 4:3, see sdl_geometry.h)
//   KORVEX_SCALE=N             window size, 1 to 16 times (default 3)
//   KORVEX_FULLSCREEN=0|1      start in fullscreen (default 0); Alt+Enter and F11 toggle it
//
// A bad value ends the program with one line on stderr and status 2, like the machine's own
// settings.
#pragma once

#include "platform/sdl/sdl_geometry.h"

namespace korvex::platform::sdl {

struct DisplaySettings {
    Aspect aspect = Aspect::monitor_4_3;
    int scale = 3;
    bool fullscreen = false;
};

DisplaySettings display_settings_from_environment();

} // namespace korvex::platform::sdl
