// Fades: each pass moves every channel of every entry one unit toward its target, reading the
// current value back from the colour registers; a fade repeats passes, each at the start of a
// vertical retrace, until a pass changes nothing (so it ends with one pass that finds nothing
// to do).
//
// The registers keep 6 bits, so a target of 64 or more could never be matched by the read-back
// and the fade would run for ever. Targets are taken in the same 6 bits that the registers
// store: a fade toward a palette ends exactly where palette_set of that palette would put the
// display, whatever the bytes hold.
#include "korvex/korvex.h"
#include "lib/palette/colour_registers.h"

using namespace korvex;

namespace {

uint8_t toward(uint8_t current, uint8_t target, int& changes) {
    if (current > target) return ++changes, static_cast<uint8_t>(current - 1);
    if (current < target) return ++changes, static_cast<uint8_t>(current + 1);
    return target;
}

// One pass; target(i) gives the 6-bit target of entry i. Returns the number of changes.
template <typename Target> int fade_pass(Target target) {
    platform::Vga& vga = platform::machine().vga;
    int changes = 0;
    for (int i = 0; i < 256; ++i) {
        auto index = static_cast<uint8_t>(i);
        palette::Rgb c = palette::entry_read(vga, index);
        palette::Rgb t = target(i);
        c.red = toward(c.red, t.red, changes);
        c.green = toward(c.green, t.green, changes);
        c.blue = toward(c.blue, t.blue, changes);
        palette::entry_write(vga, index, c);
    }
    return changes;
}

palette::Rgb six_bits(int red, int green, int blue) {
    return {static_cast<uint8_t>(red & 0x3F), static_cast<uint8_t>(green & 0x3F),
            static_cast<uint8_t>(blue & 0x3F)};
}

auto to_palette(const uint8_t* palette) {
    return [palette](int i) {
        return six_bits(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    };
}

auto to_colour(int16_t red, int16_t green, int16_t blue) {
    palette::Rgb t = six_bits(red, green, blue);
    return [t](int) { return t; };
}

template <typename Target> void fade(Target target) {
    do retrace_wait(1);
    while (fade_pass(target) != 0);
}

} // namespace

extern "C" {

KORVEX_API void palette_fade_to(const uint8_t* palette) {
    if (!palette) return;
    fade(to_palette(palette));
}

KORVEX_API void palette_fade_step(const uint8_t* palette) {
    if (!palette) return;
    fade_pass(to_palette(palette));
}

KORVEX_API void palette_fade_to_color(int16_t red, int16_t green, int16_t blue) {
    fade(to_colour(red, green, blue));
}

KORVEX_API void palette_fade_color_step(int16_t red, int16_t green, int16_t blue) {
    fade_pass(to_colour(red, green, blue));
}

} // extern "C"
