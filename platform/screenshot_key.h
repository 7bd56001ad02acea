// The saver that the window's screenshot key calls (include/korvex/window.h). It belongs to the
// program, not to a machine, so it outlives machine_reset. The window thread only asks whether
// one is set; the backend calls it on the program's thread.
#pragma once

namespace korvex::platform {

using ScreenshotSaver = void (*)();

ScreenshotSaver screenshot_saver();

} // namespace korvex::platform
