// The window's settings (KORVEX_ASPECT, KORVEX_SCALE, KORVEX_FULLSCREEN: see settings.cpp).
#pragma once

#include "platform/common/window_geometry.h"
#include "platform/settings.h"

namespace korvex::platform {

struct DisplaySettings {
    Aspect aspect = Aspect::monitor_4_3;
    int scale = 3;
    bool fullscreen = false;
};

DisplaySettings display_settings(const Settings& settings);

} // namespace korvex::platform
