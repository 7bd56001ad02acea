/* korvex-cursor-check: says whether the X server shows a cursor where the pointer is ("cursor
 * visible") or a wholly transparent one ("cursor blank"), for tests/sdl/xvfb_check.sh: the
 * host cursor is hidden over the window while the mouse service's pointer is shown. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "korvex-cursor-check: cannot open the display\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        fprintf(stderr, "korvex-cursor-check: the server gives no cursor image\n");
        XCloseDisplay(display);
        return 1;
    }
    int opaque = 0;
    for (int i = 0; i < image->width * image->height; ++i) opaque |= (image->pixels[i] >> 24) != 0;
    printf("cursor %s\n", opaque ? "visible" : "blank");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
