// The colour search: an entry becomes the choice only when it is at least as close as the
// current choice in each of the three channels, so a closer total alone never wins, and equal
// distances go to the later entry. Arithmetic is 16-bit signed, wrap included.
#include "korvex/korvex.h"
#include "platform/machine.h"

namespace {

int16_t distance(uint8_t have, int16_t want) {
    auto d = static_cast<int16_t>(have - want);
    return d < 0 ? static_cast<int16_t>(-d) : d;
}

struct Search {
    int16_t red, green, blue;
    int16_t dr = 64, dg = 64, db = 64;
    int16_t choice = 0;

    void consider(int16_t index, uint8_t r, uint8_t g, uint8_t b) {
        int16_t nr = distance(r, red), ng = distance(g, green), nb = distance(b, blue);
        if (nr <= dr && ng <= dg && nb <= db) {
            dr = nr, dg = ng, db = nb;
            choice = index;
        }
    }
};

} // namespace

extern "C" {

KORVEX_API int16_t palette_find_color(int16_t red, int16_t green, int16_t blue) {
    korvex::platform::Vga& vga = korvex::platform::machine().vga;
    Search s{red, green, blue};
    vga.port3c7_write(0);
    for (int16_t i = 0; i < 256; ++i) {
        uint8_t r = vga.port3c9_read();
        uint8_t g = vga.port3c9_read();
        uint8_t b = vga.port3c9_read();
        s.consider(i, r, g, b);
    }
    return s.choice;
}

KORVEX_API int16_t palette_find_color_in(const uint8_t* palette, int16_t red, int16_t green,
                                         int16_t blue) {
    if (!palette) return 0;
    Search s{red, green, blue};
    for (int16_t i = 0; i < 256; ++i)
        s.consider(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    return s.choice;
}

} // extern "C"
