// The joystick poll on the headless game port.
#include "support/fixture.h"

namespace korvex::test {

namespace {

struct Axes {
    uint16_t x_reads, y_reads;
    uint16_t x, y; // what the poll reports
    int16_t present;
};

} // namespace

TEST_F(Korvex, NoStickIsFoundAtStartUp) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(joystick_present(0), 0);
    EXPECT_EQ(joystick_present(1), 0);
    // Neither stick's bits fall: 65,535 reads each after the read of the buttons.
    EXPECT_EQ(platform::machine().game_port.reads(), 2u * 65536u);
    for (int16_t s : {0, 1}) {
        EXPECT_EQ(joystick_x(s), 65534);
        EXPECT_EQ(joystick_y(s), 65534);
        EXPECT_EQ(joystick_button1(s), 0);
        EXPECT_EQ(joystick_button2(s), 0);
    }
}

TEST_F(Korvex, StickAWithButtonOneHeld) {
    headless_joystick_set(0, 1, 440, 440, 1);
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(joystick_present(0), -1);
    EXPECT_EQ(joystick_button1(0), -1);
    EXPECT_EQ(joystick_button2(0), 0);
    EXPECT_EQ(joystick_x(0), 439);
    EXPECT_EQ(joystick_y(0), 439);
    EXPECT_EQ(joystick_present(1), 0);
    EXPECT_EQ(joystick_button1(1), 0);
}

TEST_F(Korvex, AxisCountsAreTheReadsLessOne) {
    const Axes cases[] = {
        {80, 800, 79, 799, -1},   {1, 1, 0, 0, -1}, {440, 2, 439, 1, -1},
        {0, 5, 0, 4, -1},         // an axis already down at the first read keeps its count
        {65533, 3, 65532, 2, -1}, // the poll's last read still sees it settle
        {65534, 10, 65533, 9, 0}, // it falls at the last read, after which the poll has given up
        {65535, 10, 65534, 9, 0},
    };
    for (const Axes& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_reads << ", " << c.y_reads);
        fresh_machine();
        headless_joystick_set(1, 1, c.x_reads, c.y_reads, 0);
        ASSERT_EQ(lib_init(0, 0, 0), 0);
        EXPECT_EQ(joystick_x(1), c.x);
        EXPECT_EQ(joystick_y(1), c.y);
        EXPECT_EQ(joystick_present(1), c.present);
        EXPECT_EQ(joystick_present(0), 0);
    }
}

TEST_F(Korvex, EachStickReadsItsOwnBitsAndPresenceStays) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    headless_joystick_set(0, 1, 100, 200, 2);
    headless_joystick_set(1, 1, 300, 400, 3);
    joystick_poll();
    EXPECT_EQ(joystick_x(0), 99);
    EXPECT_EQ(joystick_y(0), 199);
    EXPECT_EQ(joystick_button1(0), 0);
    EXPECT_EQ(joystick_button2(0), -1);
    EXPECT_EQ(joystick_x(1), 299);
    EXPECT_EQ(joystick_y(1), 399);
    EXPECT_EQ(joystick_button1(1), -1);
    EXPECT_EQ(joystick_button2(1), -1);

    // Unplugged: the counts run out, the buttons read up, and the flag is never cleared.
    headless_joystick_set(0, 0, 100, 200, 3);
    joystick_poll();
    EXPECT_EQ(joystick_present(0), -1);
    EXPECT_EQ(joystick_x(0), 65534);
    EXPECT_EQ(joystick_button1(0), 0);
    EXPECT_EQ(joystick_button2(0), 0);
    EXPECT_EQ(joystick_x(1), 299);

    for (int16_t s : {-1, 2, 32767}) {
        EXPECT_EQ(joystick_present(s), 0);
        EXPECT_EQ(joystick_x(s), 0);
        EXPECT_EQ(joystick_button2(s), 0);
    }
}

} // namespace korvex::test
