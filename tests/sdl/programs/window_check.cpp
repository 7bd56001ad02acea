// korvex-window-check: opens the window on the SDL backend with a known picture and reports
// what the keyboard sends, for tests/sdl/xvfb_check.sh.
//
// The picture: rows 0-99 colour 1 left of x = 160 and colour 2 right of it, rows 100-109
// colour 5, rows 110-199 colour 3 left and colour 4 right. The colours are set through the
// colour registers' ports: 1 (63,0,0), 2 (0,63,0), 3 (0,0,63), 4 (32,16,8), 5 (63,63,63).
//
// Lines on stdout: "shown" once the picture has been handed to the window for a few retraces;
// "byte XX" for each byte the keyboard handler takes; "down XX" / "up XX" when an entry of the
// key table changes. The M key shows the mouse pointer ("pointer shown") and hides it again
// ("pointer hidden"); "mouse X Y" when mouse_x / mouse_y change, "left down", "right up" and the
// like when mouse_left / mouse_right do; "screen altered" if the screen's bytes ever differ from
// the picture (the pointer must appear only in the window). The program runs until its window
// is closed (the backend ends it with status 0) or, failing that, for a minute (status 1).
#include <cstdio>

#include "korvex/korvex.h"
#include "platform/machine.h"

namespace {

void set_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    auto& vga = korvex::platform::machine().vga;
    vga.port3c8_write(index);
    vga.port3c9_write(r);
    vga.port3c9_write(g);
    vga.port3c9_write(b);
}

uint8_t picture_at(int x, int y) {
    return y < 100 ? (x < 160 ? 1 : 2) : y < 110 ? 5 : (x < 160 ? 3 : 4);
}

void draw_picture() {
    uint8_t* screen = layer_map(0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) screen[320 * y + x] = picture_at(x, y);
}

bool picture_intact() {
    const uint8_t* screen = layer_map(0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (screen[320 * y + x] != picture_at(x, y)) return false;
    return true;
}

// Prints the mouse's queries when they change.
struct MouseReport {
    int16_t x = -1, y = -1, left = 0, right = 0;
    void poll() {
        int16_t nx = mouse_x(), ny = mouse_y(), nl = mouse_left(), nr = mouse_right();
        if (nx != x || ny != y) std::printf("mouse %d %d\n", nx, ny);
        if (nl != left) std::printf("left %s\n", nl ? "down" : "up");
        if (nr != right) std::printf("right %s\n", nr ? "down" : "up");
        x = nx, y = ny, left = nl, right = nr;
    }
};

} // namespace

int main() {
    namespace platform = korvex::platform;
    if (lib_init(1, 0, 0) != 0) {
        std::fprintf(stderr, "korvex-window-check: lib_init failed\n");
        return 1;
    }
    vga_init();
    set_colour(1, 63, 0, 0);
    set_colour(2, 0, 63, 0);
    set_colour(3, 0, 0, 63);
    set_colour(4, 32, 16, 8);
    set_colour(5, 63, 63, 63);
    draw_picture();

    // The library's handler, behind one that prints each byte it is given.
    keyboard_install();
    auto& pc = platform::machine();
    platform::FarAddress logger = pc.interrupts.handler_register([&pc] {
        std::printf("byte %02x\n", pc.keyboard.port60_read());
        keyboard_interrupt();
        return 0;
    });
    pc.interrupts.vector_set(platform::vec::keyboard, logger);

    retrace_wait(10);
    std::printf("shown\n");
    std::fflush(stdout);

    bool held[128] = {};
    bool pointer_shown = false, altered = false;
    MouseReport mouse;
    for (int frame = 0; frame < 70 * 60; ++frame) {
        retrace_wait(1);
        for (int c = 0; c < 128; ++c) {
            bool down = key_down(static_cast<int16_t>(c)) != 0;
            if (down != held[c]) std::printf("%s %02x\n", down ? "down" : "up", c);
            if (c == KVX_KEY_M && down && !held[c]) {
                pointer_shown = !pointer_shown;
                if (pointer_shown)
                    mouse_show();
                else
                    mouse_hide();
                std::printf("pointer %s\n", pointer_shown ? "shown" : "hidden");
            }
            held[c] = down;
        }
        mouse.poll();
        if (!altered && !picture_intact()) {
            std::printf("screen altered\n");
            altered = true;
        }
        std::fflush(stdout);
    }
    std::printf("timeout\n");
    keyboard_remove();
    lib_close();
    return 1;
}
