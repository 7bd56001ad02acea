/* A small paint program: pick a colour and a tool in the bar at the bottom, then draw on the
 * canvas with the left mouse button. BOX and SOLID drag a rectangle, FILL floods an area. F2
 * saves the canvas as paint.pcx in the current directory; Esc quits.
 *
 *   korvex-paint [--open PICTURE] [--frames N] [--screenshot FILE]
 *
 * --open starts from a picture (BMP, PCX or the library's own format) and its palette;
 * --frames N ends after N frames (for tests, with KORVEX_PLATFORM=headless); --screenshot saves
 * the screen as a BMP when the program ends.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <korvex/korvex.h>
#include <korvex/machine_controls.h>
#include <korvex/window.h>

#define KVX_KEY_F2 0x3C
#define CANVAS_BOTTOM 179 /* the bar takes rows 180 to 199 */

enum { CANVAS = 2, WORK = 1, SCREEN = 0 };
enum Tool { BOX, SOLID, FILL, TOOLS };
static const char* TOOL_NAMES[TOOLS] = {"BOX", "SOLID", "FILL"};

static int colour = 4;
static int tool = BOX;
static int16_t ui_text, ui_back, ui_mark;

static void draw_bar(int16_t layer, const char* message) {
    clip_box_set(0, 0, 319, 199);
    box_fill(layer, 0, 180, 319, 199, ui_back);
    for (int c = 0; c < 16; ++c) {
        int16_t x = (int16_t)(c * 10);
        box_fill(layer, x + 1, 182, x + 9, 197, (int16_t)c);
        if (c == colour) box_draw(layer, x, 181, x + 10, 198, ui_mark);
    }
    for (int t = 0; t < TOOLS; ++t) {
        int16_t x = (int16_t)(164 + t * 44);
        int16_t style = t == tool ? STYLE_UNDERLINE : 0;
        text_print(layer, TOOL_NAMES[t], x, 183, t == tool ? ui_mark : ui_text, style);
    }
    text_print(layer, message ? message : "F2 save  Esc quit", 164, 192, ui_text, 0);
}

int main(int argc, char** argv) {
    long frames = -1;
    const char* screenshot = NULL;
    const char* open = NULL;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--frames") == 0) frames = atol(argv[i + 1]);
        if (strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
        if (strcmp(argv[i], "--open") == 0) open = argv[i + 1];
    }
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
    vga_init();
    uint8_t palette[768];
    palette_get(palette);
    box_fill(CANVAS, 0, 0, 319, CANVAS_BOTTOM, 15);
    if (open) {
        int16_t width = 0, height = 0;
        if (image_load(CANVAS, 0, 0, open, palette, &width, &height) != 0) {
            char message[33] = {0};
            lib_error_text(message);
            lib_close();
            printf("Cannot open %s: %.32s\n", open, message);
            return 1;
        }
        palette_set(palette);
        /* Around the picture, the white of its palette. */
        int16_t white = palette_find_color(63, 63, 63);
        if (width < 320) box_fill(CANVAS, width, 0, 319, CANVAS_BOTTOM, white);
        if (height <= CANVAS_BOTTOM) box_fill(CANVAS, 0, height, 319, CANVAS_BOTTOM, white);
    }
    /* The bar's colours, whatever the palette. */
    ui_text = palette_find_color(63, 63, 63);
    ui_back = palette_find_color(16, 16, 16);
    ui_mark = palette_find_color(63, 63, 0);

    keyboard_install();
    mouse_show();
    int dragging = 0, x0 = 0, y0 = 0, f2_held = 0, message_frames = 0;
    const char* message = NULL;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (key_down(KVX_KEY_ESC)) break;
        int16_t mx = mouse_x(), my = mouse_y();
        int pressed = mouse_left() != 0;

        /* F2 once per press: the canvas rows as a PCX with the palette. */
        if (key_down(KVX_KEY_F2) && !f2_held) {
            int failed =
                image_save(CANVAS, 0, 0, 319, CANVAS_BOTTOM, "paint.pcx", palette, IMAGE_PCX);
            message = failed ? "Cannot save!" : "Saved paint.pcx";
            message_frames = 140;
        }
        f2_held = key_down(KVX_KEY_F2) != 0;

        if (pressed && !dragging) {
            if (my > CANVAS_BOTTOM) { /* the bar: a colour or a tool */
                if (mx < 160)
                    colour = mx / 10;
                else if (mx >= 164 && my < 191 && (mx - 164) / 44 < TOOLS)
                    tool = (mx - 164) / 44;
            } else if (tool == FILL) {
                clip_box_set(0, 0, 319, CANVAS_BOTTOM); /* floods stay on the canvas */
                area_fill(CANVAS, mx, my, (int16_t)colour);
            } else {
                dragging = 1, x0 = mx, y0 = my;
            }
        }
        if (my > CANVAS_BOTTOM) my = CANVAS_BOTTOM;

        layer_copy(CANVAS, WORK);
        if (dragging) {
            /* While the button is held the box is drawn on the frame only; let go draws it on
             * the canvas. */
            int16_t target = pressed ? WORK : CANVAS;
            if (tool == SOLID)
                box_fill(target, (int16_t)x0, (int16_t)y0, mx, my, (int16_t)colour);
            else
                box_draw(target, (int16_t)x0, (int16_t)y0, mx, my, (int16_t)colour);
            if (!pressed) {
                dragging = 0;
                layer_copy(CANVAS, WORK);
            }
        }
        if (message_frames > 0 && --message_frames == 0) message = NULL;
        draw_bar(WORK, message);
        retrace_wait(1);
        layer_copy(WORK, SCREEN);
    }

    int status = 0;
    if (screenshot) {
        palette_get(palette);
        status = image_save(SCREEN, 0, 0, 319, 199, screenshot, palette, IMAGE_BMP) != 0;
    }
    mouse_hide();
    keyboard_remove();
    lib_close();
    return status;
}
