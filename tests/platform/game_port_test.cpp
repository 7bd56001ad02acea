// The game port model's bits and its scale.
#include <gtest/gtest.h>

#include "platform/devices/game_port.h"

namespace korvex::platform {

// Writing port 201 starts the one-shots, and each axis bit stays high for as many reads as its
// position held at the write. With x 2 and y 3, bit 0 falls on the third read (0xEE) and bit 1 on
// the fourth (0xEC). Stick 0's held button keeps bit 4 low throughout.
TEST(GamePortModel, BitsFallAfterTheirReadsAndButtonsReadLow) {
    Scheduler scheduler;
    GamePort port(scheduler);
    EXPECT_EQ(port.port201_read(), 0xF0) << "nothing started, nothing held";
    port.set_stick(0, {true, 2, 3, 1});
    port.set_stick(1, {false, 0, 0, 3}); // an unplugged stick's buttons read up
    port.port201_write(0);
    port.set_stick(0, {true, 50, 50, 1}); // the one-shots keep the positions of the start
    const uint8_t expected[] = {0xEF, 0xEF, 0xEE, 0xEC, 0xEC};
    for (uint8_t e : expected) EXPECT_EQ(port.port201_read(), e);
    // A new write raises the axis bits again, now timed by the positions 50 and 50.
    port.port201_write(0);
    EXPECT_EQ(port.port201_read(), 0xEF);
}

TEST(GamePortModel, PositionsMapLinearlyOntoTheScale) {
    EXPECT_EQ(GamePort::reads_for_position(-32768), GamePort::READS_MIN);
    EXPECT_EQ(GamePort::reads_for_position(0), GamePort::READS_CENTRE);
    EXPECT_EQ(GamePort::reads_for_position(32767), GamePort::READS_MAX);
    EXPECT_EQ(GamePort::reads_for_position(-16384), 260);
    EXPECT_EQ(GamePort::reads_for_position(16384), 620);
    uint16_t last = 0;
    // The counter is an int because an int16_t could never exceed 32767, and the loop would not
    // end.
    for (int p = -32768; p <= 32767; ++p) {
        uint16_t r = GamePort::reads_for_position(static_cast<int16_t>(p));
        ASSERT_GE(r, last);
        last = r;
    }
}

TEST(GamePortModel, QueuedChangesWaitForTheirMoment) {
    Scheduler scheduler;
    GamePort port(scheduler);
    port.queue_stick(1, {true, 10, 20, 2}, 1000);
    // A change is due at its own moment, not after it: 999 leaves the stick unplugged and 1000
    // applies it.
    scheduler.run_due(999);
    EXPECT_FALSE(port.stick(1).connected);
    scheduler.run_due(1000);
    EXPECT_EQ(port.stick(1), (JoystickInput{true, 10, 20, 2}));
}

} // namespace korvex::platform
