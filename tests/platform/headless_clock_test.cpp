// The headless clock moves only when the program waits, and polling alone also gets time.
#include "support/fixture.h"

namespace korvex::test {

TEST_F(Korvex, ClockStandsStillWithoutWaits) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    for (int i = 0; i < 100; ++i) {
        layer_copy(2, 1);
        key_down(KVX_KEY_ESC);
    }
    // A hundred copies and key polls are work without a wait, so they must leave the time at zero.
    EXPECT_EQ(headless_time_ns(), 0u);
    retrace_wait(2);
    EXPECT_EQ(headless_retrace_count(), 2u);
}

TEST_F(Korvex, RunsAlikeEveryTime) {
    auto run = [] {
        fresh_machine();
        lib_init(0, 0, 0);
        keyboard_install();
        // The key's moment lies in the ninth retrace period, so eight waits end without it and the
        // ninth finds it down.
        platform::machine().keyboard.queue_key(KVX_KEY_ESC, true, false, 123'456'789);
        while (!key_down(KVX_KEY_ESC)) retrace_wait(1);
        return headless_time_ns();
    };
    uint64_t first = run();
    EXPECT_EQ(first, 9 * platform::RETRACE_PERIOD_NS) << "the first retrace after the key";
    EXPECT_EQ(run(), first);
}

TEST_F(Korvex, PollingForeverWithNothingQueuedEnds) {
    lib_init(0, 0, 0);
    keyboard_install();
    // The loop has no wait and no key to come, so only the library can end it, here with status 3.
    EXPECT_EXIT(while (!key_down(KVX_KEY_ESC)){}, ::testing::ExitedWithCode(3), "no input is left");
}

} // namespace korvex::test
