// The display mode and the wait for the vertical retrace.
#include "support/fixture.h"

namespace korvex::test {

using platform::RETRACE_PERIOD_NS;
using platform::RETRACE_PULSE_NS;

TEST_F(Korvex, RetraceWaitReturnsAtTheStartOfTheNthRetrace) {
    // Retraces start at whole multiples of the period, and one already under way or just starting
    // is not counted. A wait for 1 from exactly 3 periods ends at 4; a wait for 3 from 10 ns ends
    // at 3.
    struct Case {
        const char* what;
        uint64_t start_ns;
        uint16_t n;
        uint64_t ends_at_ns;
    } cases[] = {
        {"between retraces", RETRACE_PERIOD_NS / 2, 1, RETRACE_PERIOD_NS},
        {"in the middle of a retrace", RETRACE_PERIOD_NS + RETRACE_PULSE_NS / 2, 1,
         2 * RETRACE_PERIOD_NS},
        {"at a retrace start", 3 * RETRACE_PERIOD_NS, 1, 4 * RETRACE_PERIOD_NS},
        {"three retraces", 10, 3, 3 * RETRACE_PERIOD_NS},
    };
    for (const Case& c : cases) {
        // The end times are absolute while the advance below is relative, so each case needs a
        // clock that starts from zero.
        fresh_machine();
        headless_time_advance(c.start_ns);
        retrace_wait(c.n);
        EXPECT_EQ(headless_time_ns(), c.ends_at_ns) << c.what;
        // Bit 3 of port 3DAh is set during the vertical retrace, so the wait must return while the
        // pulse is still on.
        EXPECT_TRUE(platform::machine().vga.port3da_read() & 0x08) << c.what;
    }
}

TEST_F(Korvex, SeventyRetracesASecond) {
    retrace_wait(70);
    // About 14.27 ms for each retrace, with 1 ms of tolerance over all 70.
    EXPECT_NEAR(static_cast<double>(headless_time_ns()), 0.9988e9, 1e6);
    EXPECT_EQ(headless_retrace_count(), 70u);
}

TEST_F(Korvex, ModeSetClearsTheScreenAndResetsThePalette) {
    auto& vga = platform::machine().vga;
    int mode_sets = 0;
    vga.on_mode_change = [&](uint8_t) { ++mode_sets; };
    vga_init();
    EXPECT_EQ(headless_video_mode(), 0x13);
    EXPECT_EQ(state.core.graphics_mode, 1);
    // A pixel and colour 1 are spoiled first, so the second vga_init has something to undo
    // although the mode is already 13h.
    layer_map(0)[1234] = 9;
    vga.port3c8_write(1);
    for (uint8_t v : {63, 0, 0}) vga.port3c9_write(v);
    vga_init();
    EXPECT_EQ(layer_map(0)[1234], 0);
    uint8_t palette[768];
    headless_palette_read(palette);
    // The adapter's default: entry 1 dark blue, 15 white, 31 the brightest grey.
    EXPECT_EQ(palette[3] + palette[4] * 64 + palette[5] * 4096, 42 * 4096);
    // Entries take three bytes each, so 45 is the red of entry 15.
    EXPECT_EQ(palette[45], 63);
    EXPECT_EQ(palette[31 * 3], 63);

    ASSERT_EQ(lib_init(0, 0, 0), 0);
    text_mode_set();
    EXPECT_EQ(state.core.graphics_mode, 0);
    int before = mode_sets;
    lib_close();
    EXPECT_EQ(mode_sets, before) << "already in text mode: no switch";
    vga_init();
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    lib_close();
    EXPECT_EQ(headless_video_mode(), 0x03);
    // One switch into mode 13h by vga_init and one back to text by lib_close; the earlier close in
    // text mode added none.
    EXPECT_EQ(mode_sets, before + 2);
}

TEST_F(Korvex, ColourRegistersKeepSixBitsAndAutoIncrement) {
    auto& vga = platform::machine().vga;
    vga.port3c8_write(254);
    // The index moves on after every third byte, so nine bytes fill entries 254, 255 and 0. Of
    // entry 255's values, FFh keeps 3Fh and 40h keeps 0.
    for (uint8_t v : {1, 2, 3, 0xFF, 0x40, 0x3F, 7, 8, 9}) vga.port3c9_write(v);
    vga.port3c7_write(254);
    uint8_t expected[] = {1, 2, 3, 0x3F, 0x00, 0x3F, 7, 8, 9}; // 254, 255, then wraps to 0
    for (uint8_t e : expected) EXPECT_EQ(vga.port3c9_read(), e);
}

} // namespace korvex::test
