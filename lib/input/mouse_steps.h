// The mouse's steps in start-up, shutdown and the display mode (lib/input/mouse.cpp).
#pragma once

namespace korvex {

// lib_init: reset the service; when a driver answers, register mouse_event for every event.
void mouse_startup();
// lib_close: hide the pointer and detach the callback, so no event reaches the library.
void mouse_shutdown();
// vga_init: ranges, default pointer and ratio for the 320x200 mode, when a mouse was found.
void mouse_mode_setup();

} // namespace korvex
