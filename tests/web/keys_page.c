/* korvex-keys: a page that reads the Space key once a frame with key_down, as a game's frame
 * loop does, for tests/web/browser_check.py. Each change of what it has seen is a line on the
 * page ("keys: 2 presses, 1 releases"); Esc ends it. A tap shorter than a frame must still be
 * seen as a press and then a release. */
#include <stdio.h>

#include "korvex/korvex.h"

int main(void) {
    if (lib_init(0, 0, 0) != 0) return 2;
    vga_init();
    keyboard_install();
    int presses = 0, releases = 0, down = 0;
    printf("keys: ready\n");
    while (!key_down(KVX_KEY_ESC)) {
        int now = key_down(KVX_KEY_SPACE) != 0;
        if (now != down) {
            down = now;
            if (now)
                ++presses;
            else
                ++releases;
            printf("keys: %d presses, %d releases\n", presses, releases);
        }
        retrace_wait(1);
    }
    keyboard_remove();
    lib_close();
    return 0;
}
