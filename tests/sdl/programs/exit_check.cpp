/* korvex-exit-check HOW FRAMES [--close-handler] [--sound FILE]: a program that ends in a chosen
 * way, for tests/sdl/exit_xvfb_check.sh. It opens the 320x200 mode (the window, under SDL) and
 * draws FRAMES frames, each a retrace_wait(1), then:
 *
 *   return        lib_close, then returns 4 from main
 *   return-open   returns 5 from main with the library still open
 *   exit          lib_close, then exit(6)
 *   exit-open     exit(7) with the library still open
 *   thread-exit   exit(8) from a thread of its own, the library still open, while the program's
 *                 thread goes on drawing
 *   retrace       prints "waiting", then draws frames for ever (for a signal)
 *   key           prints "waiting", then waits for a key in key_wait for ever (for a signal;
 *                 here the close handler ends the program itself)
 *   sound         prints "waiting", then polls voice_busy while a looping sound plays (FILE, raw
 *                 8-bit samples) for ever (for a signal)
 *   busy          prints "waiting", then computes for ever without a service point (a request to
 *                 end is never taken)
 *
 * With --close-handler a handler is set that prints "close request" and ends the program from
 * the loop with lib_close and status 9. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <thread>

#include "korvex/korvex.h"
#include "korvex/window.h"

static volatile int close_asked = 0;
static int end_in_handler = 0; /* key_wait returns only for a key: the handler ends the program */

static void on_close(void) {
    printf("close request\n");
    fflush(stdout);
    close_asked = 1;
    if (end_in_handler) {
        lib_close();
        exit(9);
    }
}

// A thread of std::thread's, so that a sanitizer sees it start (C11's thrd_create is not
// intercepted by ThreadSanitizer).
[[noreturn]] static void exit_from_thread() {
    exit(8);
}

static void frame(long n) {
    uint8_t* layer = layer_map(1);
    memset(layer, (int)(n & 0xFF), 64000);
    retrace_wait(1);
    layer_copy(1, 0);
    if (close_asked) {
        lib_close();
        exit(9);
    }
}

static void waiting(void) {
    printf("waiting\n");
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: korvex-exit-check HOW FRAMES [--close-handler] [--sound FILE]\n");
        return 2;
    }
    const char* how = argv[1];
    long frames = atol(argv[2]);
    const char* sound = NULL;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--close-handler") == 0) window_close_handler_set(on_close);
        if (strcmp(argv[i], "--sound") == 0 && i + 1 < argc) sound = argv[++i];
    }
    if (lib_init(1, sound ? 2 : 0, 0) != 0) return 3;
    vga_init();
    for (long n = 0; n < frames; ++n) frame(n);

    if (strcmp(how, "return") == 0) {
        lib_close();
        return 4;
    }
    if (strcmp(how, "return-open") == 0) return 5;
    if (strcmp(how, "exit") == 0) {
        lib_close();
        exit(6);
    }
    if (strcmp(how, "exit-open") == 0) exit(7);
    if (strcmp(how, "thread-exit") == 0) {
        std::thread(exit_from_thread).detach();
        for (long n = 0;; ++n) frame(n);
    }
    if (strcmp(how, "retrace") == 0) {
        waiting();
        for (long n = 0;; ++n) frame(n);
    }
    if (strcmp(how, "key") == 0) {
        keyboard_install();
        end_in_handler = 1;
        waiting();
        for (;;) key_wait();
    }
    if (strcmp(how, "sound") == 0 && sound) {
        if (sound_init(0, 4, 11025, -1, -1, -1) != 0 || sound_load_raw(1, sound, 0, 4000) != 0)
            return 3;
        sound_play(1, 0, 11025, 1);
        waiting();
        for (;;) {
            (void)voice_busy(0);
            if (close_asked) {
                lib_close();
                exit(9);
            }
        }
    }
    if (strcmp(how, "busy") == 0) {
        waiting();
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
    }
    fprintf(stderr, "korvex-exit-check: unknown HOW \"%s\"\n", how);
    return 2;
}
