// Rotating a run of entries one place, the end one wrapping round: direction 0 moves colours
// up one index (last wraps to first), any other direction down one (first wraps to last).
// Indices are 8-bit; a run with first above last is left alone.
#include "korvex/korvex.h"
#include "lib/palette/colour_registers.h"

using namespace korvex;

extern "C" {

KORVEX_API void palette_rotate(int16_t first, int16_t last, int16_t direction) {
    platform::Vga& vga = platform::machine().vga;
    auto lo = static_cast<uint8_t>(first), hi = static_cast<uint8_t>(last);
    if (lo >= hi) return; // one entry ends as it was; first above last is outside the contract
    if (direction == 0) {
        palette::Rgb kept = palette::entry_read(vga, hi);
        for (int k = hi; k > lo; --k)
            palette::entry_write(vga, static_cast<uint8_t>(k),
                                 palette::entry_read(vga, static_cast<uint8_t>(k - 1)));
        palette::entry_write(vga, lo, kept);
    } else {
        palette::Rgb kept = palette::entry_read(vga, lo);
        for (int k = lo + 1; k <= hi; ++k)
            palette::entry_write(vga, static_cast<uint8_t>(k - 1),
                                 palette::entry_read(vga, static_cast<uint8_t>(k)));
        palette::entry_write(vga, hi, kept);
    }
}

} // extern "C"
