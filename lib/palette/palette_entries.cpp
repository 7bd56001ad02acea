// Setting, reading and clearing the display's palette, one entry or all 256 at a time.
#include "korvex/korvex.h"
#include "lib/palette/colour_registers.h"

using namespace korvex;

extern "C" {

// Arguments keep only their low 8 bits, so index 256 lands on entry 0 and -1 on entry 255.
KORVEX_API void palette_color_set(int16_t index, int16_t red, int16_t green, int16_t blue) {
    platform::Vga& vga = platform::machine().vga;
    vga.port3c8_write(static_cast<uint8_t>(index));
    vga.port3c9_write(static_cast<uint8_t>(red));
    vga.port3c9_write(static_cast<uint8_t>(green));
    vga.port3c9_write(static_cast<uint8_t>(blue));
}

KORVEX_API void palette_color_get(int16_t index, int16_t* red, int16_t* green, int16_t* blue) {
    // All three channels are read whichever pointers are null, so a caller may ask for just one.
    palette::Rgb c = palette::entry_read(platform::machine().vga, static_cast<uint8_t>(index));
    if (red) *red = c.red;
    if (green) *green = c.green;
    if (blue) *blue = c.blue;
}

KORVEX_API void palette_set(const uint8_t* palette) {
    if (!palette) return;
    platform::Vga& vga = platform::machine().vga;
    vga.port3c8_write(0);
    // The display steps to the next entry after every third byte, so one index write serves all
    // 256: palette[3] is entry 1's red.
    for (int i = 0; i < 768; ++i) vga.port3c9_write(palette[i]);
}

KORVEX_API void palette_get(uint8_t* palette) {
    if (!palette) return;
    platform::Vga& vga = platform::machine().vga;
    // Reads take their start index from 3C7h; 3C8h would position writes instead.
    vga.port3c7_write(0);
    for (int i = 0; i < 768; ++i) palette[i] = vga.port3c9_read();
}

KORVEX_API void palette_clear(void) {
    platform::Vga& vga = platform::machine().vga;
    vga.port3c8_write(0);
    for (int i = 0; i < 768; ++i) vga.port3c9_write(0);
}

} // extern "C"
