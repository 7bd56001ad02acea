/*
 * Turns the window's settings into typed values.
 */
#include "platform/common/display_settings.h"

namespace korvex::platform {

DisplaySettings display_settings(const Settings& settings) {
    DisplaySettings d;
    // Every text but exactly "square" gives 4:3, so nothing is rejected here.
    d.aspect = settings.text("KORVEX_ASPECT") == "square" ? Aspect::square : Aspect::monitor_4_3;
    d.scale = static_cast<int>(settings.number("KORVEX_SCALE"));
    d.fullscreen = settings.on("KORVEX_FULLSCREEN");
    return d;
}

} // namespace korvex::platform
