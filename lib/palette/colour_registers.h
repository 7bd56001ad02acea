// Entry-wide access to the display's colour registers (ports 3C7h, 3C8h, 3C9h), shared by the
// palette operations. The registers are the palette's only copy: every read goes to them.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace korvex::palette {

struct Rgb {
    uint8_t red, green, blue;
};

inline Rgb entry_read(platform::Vga& vga, uint8_t index) {
    vga.port3c7_write(index);
    Rgb c;
    c.red = vga.port3c9_read();
    c.green = vga.port3c9_read();
    c.blue = vga.port3c9_read();
    return c;
}

inline void entry_write(platform::Vga& vga, uint8_t index, Rgb c) {
    vga.port3c8_write(index);
    vga.port3c9_write(c.red);
    vga.port3c9_write(c.green);
    vga.port3c9_write(c.blue);
}

} // namespace korvex::palette
