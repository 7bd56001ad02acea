// The keyboard handler's step in shutdown (lib/input/keyboard.cpp).
#pragma once

namespace korvex {

// lib_close: the saved vector 09h and shift state back, the flag cleared; unlike
// keyboard_remove it leaves the key table as it is.
void keyboard_shutdown();

} // namespace korvex
