// The controllers' thread over a stand-in for XInput: pads already there are the first changes,
// a pad that comes or goes is handed over with the moment it was seen, and the program is told.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/scheduler.h"
#include "platform/win32/win32_controllers.h"

namespace korvex::platform::win32 {

namespace {

struct FakeSlots {
    std::atomic<bool> second{false}; // slot 1 holds a pad
    std::atomic<int> empty_reads{0}; // of slot 0, which never holds a pad
};

bool read_fake(int slot, XInputPad& pad, void* context) {
    auto* fake = static_cast<FakeSlots*>(context);
    if (slot == 0) fake->empty_reads.fetch_add(1);
    pad = XInputPad{};
    if (slot == 3) { // there from the start: buttons A and X
        pad.connected = true;
        pad.buttons = 0x1000 | 0x4000;
        pad.left_x = 32767;
    } else if (slot == 1 && fake->second.load()) {
        pad.connected = true;
        pad.left_y = 32767; // pushed up
    }
    return pad.connected;
}

std::vector<StickChange> take_within(Controllers& c, int ms) {
    std::vector<StickChange> out;
    for (int i = 0; i < ms && out.empty(); ++i) {
        c.take(out);
        if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

} // namespace

TEST(Win32Controllers, PadsComeAndGoAsStickChanges) {
    FakeSlots fake;
    auto epoch = std::chrono::steady_clock::now();
    service_due.store(false);
    auto c = Controllers::open_with(epoch, read_fake, &fake);
    ASSERT_TRUE(c->waiting());
    EXPECT_TRUE(service_due.load());
    std::vector<StickChange> first;
    c->take(first);
    ASSERT_EQ(first.size(), 2u); // one pad: its left stick is A, its right stick B
    EXPECT_EQ(first[0].stick, 0);
    EXPECT_TRUE(first[0].input.connected);
    EXPECT_EQ(first[0].input.buttons, 1);
    EXPECT_EQ(first[1].stick, 1);
    EXPECT_EQ(first[1].input.buttons, 1); // X is stick B's first button
    EXPECT_FALSE(c->waiting());

    // A second pad shows up only once the empty slot is looked at again (EMPTY_POLL_NS).
    fake.second.store(true);
    std::vector<StickChange> second = take_within(*c, 3000);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].stick, 1);
    EXPECT_EQ(second[0].input.y_reads, GamePort::reads_for_position(-32767));
    EXPECT_EQ(second[0].input.buttons, 0);

    fake.second.store(false);
    std::vector<StickChange> gone = take_within(*c, 1000);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].stick, 1); // back to the first pad's right stick
    EXPECT_TRUE(gone[0].input.connected);
    EXPECT_EQ(gone[0].input.buttons, 1);
    EXPECT_GE(gone[0].due_ns, second[0].due_ns);

    // An empty slot is asked about once a second, not at every poll.
    int reads = fake.empty_reads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(fake.empty_reads.load() - reads, 1) << "an empty slot read at every poll";
}

} // namespace korvex::platform::win32
