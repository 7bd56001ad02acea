/* korvex-tone: a page that plays a looping tone through the sound engine, for
 * tests/web/browser_check.py. It writes a square wave of 50 Hz at 22,050 samples a second to a
 * raw file, loads it into slot 1, starts the engine with the environment's BLASTER and plays the
 * slot looped on voice 1 until Esc. Lines on the page say how far it got. */
#include <stdio.h>

#include "korvex/korvex.h"

int main(void) {
    FILE* f = fopen("/tone.raw", "wb");
    if (!f) return 1;
    for (int i = 0; i < 22050; ++i) fputc((i / 220) % 2 ? 200 : 56, f);
    fclose(f);
    if (lib_init(0, 1, 0) != 0) return 2;
    vga_init();
    int16_t r = sound_load_raw(1, "/tone.raw", 0, 22050);
    int16_t s = sound_init(0, 8, 22050, -1, -1, -1);
    printf("tone: load %d, init %d\n", r, s);
    if (r != 0 || s != 0) return 3;
    keyboard_install();
    sound_play(1, 1, 22050, 1);
    printf("tone: playing\n");
    while (!key_down(KVX_KEY_ESC)) retrace_wait(1);
    sound_close();
    keyboard_remove();
    lib_close();
    return 0;
}
