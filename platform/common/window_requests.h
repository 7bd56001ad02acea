// What a program asks of the window (include/korvex/window.h): the screenshot saver, the close
// handler and whether a close was asked for, the title, fullscreen toggles. They belong to the
// program, not to a machine, so they outlive machine_reset. The window thread only reads them;
// the backend calls the program's functions on the program's thread, at service points.
#pragma once

#include <cstdint>
#include <string>

namespace korvex::platform {

using ScreenshotSaver = void (*)();
using CloseHandler = void (*)();

ScreenshotSaver screenshot_saver();
CloseHandler close_handler();
// A close of the window reached the program (through its handler).
void close_request_note();

// The title the program gave ("" for the program's own name), and a count that changes with
// every change of it.
std::string window_title(uint32_t* generation);
// The count alone, without a copy of the title: a window's loop looks at it every pass.
uint32_t window_title_generation();
// Toggles of fullscreen the program asked for since the window began.
uint32_t fullscreen_toggles();

} // namespace korvex::platform
