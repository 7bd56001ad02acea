/* Korvex window: what a program may ask of the window that the SDL backend opens.
 *
 * The screenshot key. While a program has a saver set, F12 in the window is the window's own
 * key: the program's keyboard never sees it, press or release, and each press calls the saver
 * once, on the program's own thread at its next service point (a wait, or a query of the keys
 * or the mouse), as an interrupt handler would run. The saver may call library operations
 * (picture saving, palette reading), but what it changes (the error code, the colour registers'
 * index) the program finds changed. Without a saver F12 is an ordinary key.
 *
 * Closing the window. Without a close handler, closing the window ends the program as its own
 * shutdown would: lib_close, then exit status 0 (so that a simple program closes). A program
 * that sets a handler takes the request instead: the handler is called once per close, on the
 * program's thread at its next service point, window_close_requested() answers -1 from then on,
 * and the window stays until the program leaves the 320x200 mode or ends.
 *
 * Ending on request. SIGINT and SIGTERM (where the program left their default action), and the
 * display going away, are close requests too: with a close handler set, the handler is called
 * as for a close of the window; without one the program ends as its own shutdown would,
 * lib_close then exit, with status 128 + the signal's number (130 for SIGINT, 143 for SIGTERM),
 * or 1 when the display went away (after one line saying so). This holds on every backend and
 * in every wait. A program that does not reach a service point within 3 seconds of a signal, or
 * is sent a second one before it did, ends at once with that status.
 * On Windows the console's events take the signals' place: Ctrl+C, Ctrl+Break, the console
 * closed, logoff and shutdown end the program with status 0xC000013A (STATUS_CONTROL_C_EXIT,
 * what Windows ends an unprepared console program with), after the same close request and grace
 * (a console that closes, or a session that ends, gives the process about 5 s in all). The window
 * destroyed from outside the program, or the session ending under it, counts as the display
 * going away (status 1).
 *
 * No window. When the SDL backend cannot open its window (no display, no SDL2), the program
 * runs on without one and the library says so once on stderr, unless the program asked first:
 * window_present answers whether there is a window (opening it, still hidden, when it was not
 * open), and a program that needs one ends itself with a line naming the ways out.
 *
 * The headless backend has no window: it never calls the saver or the close handler, and
 * ignores the title and fullscreen toggles.
 */
#ifndef KORVEX_WINDOW_H
#define KORVEX_WINDOW_H

#include "korvex/korvex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the saver (a null pointer: none, F12 reaches the program again). */
KORVEX_API void window_screenshot_key_set(void (*saver)(void));

/* Sets the close handler (a null pointer: none, closing ends the program). */
KORVEX_API void window_close_handler_set(void (*handler)(void));
/* -1 once the window was closed while a close handler was set, 0 before. */
KORVEX_API int16_t window_close_requested(void);

/* The window's title (at most 255 bytes of UTF-8; a null pointer or "" for the program's
 * name), now or when the window opens; the title stays as it was when the host's memory ran
 * out. */
KORVEX_API void window_title_set(const char* title);
/* -1 when the program's pictures reach a window (under SDL the window is opened, hidden until
 * the 320x200 mode, if it was not), 0 when they do not: the headless backend, no display, no
 * SDL2, or a display that went away. When `reason` is not null it gets why not ("" with a
 * window), cut to `capacity` bytes with its terminating zero. */
KORVEX_API int16_t window_present(char* reason, uint16_t capacity);
/* Switches between the window and fullscreen, as Alt+Enter does. */
KORVEX_API void window_fullscreen_toggle(void);

#ifdef __cplusplus
}
#endif

#endif
