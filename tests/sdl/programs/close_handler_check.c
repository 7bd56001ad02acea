/* korvex-close-handler-check: a program that takes the window's close itself, for
 * tests/sdl/xvfb_check.sh. It names its window "Korvex close check" and prints "shown"; after 20
 * more retraces it toggles fullscreen and prints "fullscreen asked". When the window is closed
 * its handler prints "close taken", and the loop then prints "closed by the program ..." and
 * ends with status 0 through its own shutdown. Without a close within a minute: status 1. */
#include <stdio.h>

#include "korvex/korvex.h"
#include "korvex/window.h"

static int handler_calls = 0;

static void on_close(void) {
    ++handler_calls;
    printf("close taken\n");
    fflush(stdout);
}

int main(void) {
    window_title_set("Korvex close check");
    window_close_handler_set(on_close);
    if (lib_init(0, 0, 0) != 0) return 1;
    vga_init();
    retrace_wait(10);
    printf("shown\n");
    fflush(stdout);
    for (int frame = 0; frame < 70 * 60; ++frame) {
        retrace_wait(1);
        if (frame == 20) {
            window_fullscreen_toggle();
            printf("fullscreen asked\n");
            fflush(stdout);
        }
        if (window_close_requested()) {
            printf("closed by the program after %d handler call(s)\n", handler_calls);
            lib_close();
            return 0;
        }
    }
    lib_close();
    return 1;
}
