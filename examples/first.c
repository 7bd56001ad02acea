/* A first Korvex program: a sprite you move with the cursor keys over a background with text.
 * Esc ends it.
 *
 *   korvex-first [--frames N] [--screenshot FILE]
 *
 * --frames N ends after N frames (for tests, with KORVEX_PLATFORM=headless); --screenshot saves
 * the screen as a BMP when the program ends.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <korvex/korvex.h>
#include <korvex/machine_controls.h>
#include <korvex/window.h>

enum { BACKGROUND = 2, WORK = 1, SCREEN = 0 };

int main(int argc, char** argv) {
    long frames = -1;
    const char* screenshot = NULL;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--frames") == 0) frames = atol(argv[i + 1]);
        if (strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
    }

    /* Two off-screen layers in expanded memory: 1 for composing frames, 2 for the background. */
    if (lib_init(2, 0, 0) != 0) {
        char message[33] = {0};
        lib_error_text(message);
        printf("Korvex did not start: %.32s\n", message);
        return 1;
    }
    /* Without a display there is nothing to see: say how to get one, or how to run without. */
    char why[128];
    if (!window_present(why, sizeof why) && !headless_backend_active()) {
        fprintf(stderr,
                "%s: no window (%s): set DISPLAY to show one, or KORVEX_PLATFORM=headless "
                "to run without\n",
                argv[0], why);
        lib_close();
        return 1;
    }
    vga_init(); /* 320 x 200 with 256 colours; entries 0 to 15 are the 16 classic colours */

    /* Draw a 16 x 16 sprite on the background layer and cut it out: colour 0 is transparent. */
    static uint8_t ball[16 * 16 + 4];
    layer_clear(BACKGROUND);
    ellipse_draw(BACKGROUND, 7, 7, 7, 7, 14);
    area_fill(BACKGROUND, 7, 7, 14);
    box_fill(BACKGROUND, 4, 4, 5, 6, 16); /* 16 is black too, but not transparent */
    box_fill(BACKGROUND, 9, 4, 10, 6, 16);
    line_draw(BACKGROUND, 4, 10, 10, 10, 4);
    sprite_get(BACKGROUND, 0, 0, 15, 15, ball);

    /* The background: a sky, some ground and a line of text. */
    box_fill(BACKGROUND, 0, 0, 319, 159, 1);
    box_fill(BACKGROUND, 0, 160, 319, 199, 2);
    text_print(BACKGROUND, "Hello from Korvex!", TEXT_CENTRE, 20, 15, STYLE_BOLD);
    text_print(BACKGROUND, "Cursor keys move the ball, Esc quits.", TEXT_CENTRE, 40, 7, 0);

    keyboard_install(); /* the library's own handler keeps a table of held keys */
    int x = 152, y = 120;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (key_down(KVX_KEY_ESC)) break;
        if (key_down(KVX_KEY_LEFT) && x > 0) x -= 2;
        if (key_down(KVX_KEY_RIGHT) && x < 304) x += 2;
        if (key_down(KVX_KEY_UP) && y > 0) y -= 2;
        if (key_down(KVX_KEY_DOWN) && y < 184) y += 2;

        layer_copy(BACKGROUND, WORK); /* compose the frame off screen ... */
        sprite_put(WORK, (int16_t)x, (int16_t)y, ball);
        retrace_wait(1);          /* ... wait for the retrace ... */
        layer_copy(WORK, SCREEN); /* ... and show it at once */
    }

    int status = 0;
    if (screenshot) {
        uint8_t palette[768];
        palette_get(palette);
        status = image_save(SCREEN, 0, 0, 319, 199, screenshot, palette, IMAGE_BMP) != 0;
    }
    keyboard_remove();
    lib_close();
    return status;
}
