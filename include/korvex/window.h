/* Korvex window: what a program may ask of the window that the SDL backend opens.
 *
 * The screenshot key. While a program has a saver set, F12 in the window is the window's own
 * key: the program's keyboard never sees it, press or release, and each press calls the saver
 * once, on the program's own thread at its next service point (a wait, or a query of the keys
 * or the mouse), as an interrupt handler would run. The saver may call library operations
 * (picture saving, palette reading), but what it changes (the error code, the colour registers'
 * index) the program finds changed. Without a saver F12 is an ordinary key. The headless backend
 * has no window and never calls the saver.
 */
#ifndef KORVEX_WINDOW_H
#define KORVEX_WINDOW_H

#include "korvex/korvex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the saver (a null pointer: none, F12 reaches the program again). */
KORVEX_API void window_screenshot_key_set(void (*saver)(void));

#ifdef __cplusplus
}
#endif

#endif
