// A window's keys and buttons through the keyboard and the mouse: a release is given out no
// sooner than the minimum hold after its press was, on the host's clock, however late the pass
// that finds both due; what follows it waits with it, in order; other input is not held.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/devices/keyboard_controller.h"
#include "platform/devices/mouse.h"

namespace korvex::test {

using platform::INPUT_MIN_HOLD_NS;

// The keyboard on its own interrupt controller and scheduler, logging each byte given out.
struct FedKeyboard {
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::KeyboardController keyboard{interrupts, scheduler};
    std::vector<uint8_t> bytes;

    FedKeyboard() {
        interrupts.vector_set(platform::vec::keyboard, interrupts.handler_register([this] {
            bytes.push_back(keyboard.port60_read());
            return 0;
        }));
    }
    std::string taken(uint64_t now, uint64_t held_back = 0) {
        bytes.clear();
        scheduler.run_due(now, held_back);
        std::string out;
        for (uint8_t b : bytes) out += (out.empty() ? "" : " ") + hex(b);
        return out;
    }
    static std::string hex(uint8_t b) {
        const char* digits = "0123456789abcdef";
        return {digits[b >> 4], digits[b & 15]};
    }
};

TEST(FedInput, AReleaseWaitsForTheHoldFromWhenItsPressWasGivenOut) {
    constexpr uint64_t H = INPUT_MIN_HOLD_NS;
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, uint64_t>> fed; // byte, due
        std::vector<std::pair<uint64_t, const char*>> passes;
    } cases[] = {
        {"a tap whose press and release one late pass finds due",
         {{0x48, 1000}, {0xC8, 1000 + H}},
         {{5 * H, "48"}, {6 * H - 1, ""}, {6 * H, "c8"}}},
        {"a grey key: the prefix waits with its break code",
         {{0xE0, 0}, {0x48, 0}, {0xE0, H}, {0xC8, H}},
         {{3 * H, "e0 48"}, {4 * H, "e0 c8"}}},
        {"what comes after a held release waits behind it, in order",
         {{0x1E, 0}, {0x9E, H}, {0x30, H + 1}, {0xB0, 2 * H + 1}},
         {{3 * H, "1e"}, {4 * H, "9e 30"}, {5 * H, "b0"}}},
        {"a release given out in its own time is not held",
         {{0x1E, 0}, {0x9E, 2 * H}},
         {{0, "1e"}, {2 * H, "9e"}}},
        {"a break with no make before it goes at once", {{0x9E, 0}, {0x1E, 10}}, {{10, "9e 1e"}}},
        {"Pause is not held",
         {{0xE1, 0}, {0x1D, 0}, {0x45, 0}, {0xE1, 0}, {0x9D, 0}, {0xC5, 0}},
         {{0, "e1 1d 45 e1 9d c5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FedKeyboard k;
        for (auto [byte, due] : c.fed) k.keyboard.feed_byte(byte, due);
        EXPECT_EQ(k.keyboard.pending_count(), c.fed.size());
        for (auto [now, want] : c.passes) EXPECT_EQ(k.taken(now), want) << "at " << now;
        EXPECT_EQ(k.keyboard.pending_count(), 0u);
    }
}

// A wait that woke late returns at its deadline, its clock held back, and the next wait's start
// catches the clock up. The hold counts on both clocks: neither the late wait's own last pass
// nor the jump lets the release out early.
TEST(FedInput, TheHoldCountsOnTheProgramsClockAndOnTheHosts) {
    constexpr uint64_t H = INPUT_MIN_HOLD_NS;
    constexpr uint64_t LATE = 3 * H / 2;
    {
        SCOPED_TRACE("a wait that wakes late, after the press, gives out no release");
        FedKeyboard k;
        k.keyboard.feed_byte(0x48, 0);
        k.keyboard.feed_byte(0xC8, H / 2);
        EXPECT_EQ(k.taken(0), "48");
        EXPECT_EQ(k.taken(H / 2, LATE), ""); // the host is well past the hold; the program not
        EXPECT_EQ(k.taken(H), "c8");
    }
    {
        SCOPED_TRACE("the catch-up after a late wait gives out no release");
        FedKeyboard k;
        k.keyboard.feed_byte(0x48, 0);
        k.keyboard.feed_byte(0xC8, H);
        EXPECT_EQ(k.taken(H, LATE), "48"); // the host is at H + LATE
        EXPECT_EQ(k.keyboard.next_due(), 2 * H);
        EXPECT_EQ(k.taken(2 * H + LATE - 1), ""); // caught up, a moment short of the hold
        EXPECT_EQ(k.taken(2 * H + LATE), "c8");
    }
}

TEST(FedInput, TheKeyboardsCountsAndClearSeeTheFedBytes) {
    FedKeyboard k;
    k.keyboard.queue_byte(0x01, 50); // a script's byte: never held
    k.keyboard.feed_byte(0x48, 0);
    k.keyboard.feed_byte(0xC8, 0);
    EXPECT_EQ(k.keyboard.pending_count(), 3u);
    EXPECT_EQ(k.taken(100), "48 01");
    EXPECT_EQ(k.keyboard.pending_count(), 1u);
    EXPECT_EQ(k.keyboard.next_due(), 100 + INPUT_MIN_HOLD_NS);
    k.keyboard.clear();
    EXPECT_FALSE(k.keyboard.pending());
    EXPECT_EQ(k.taken(UINT64_MAX / 2), "");
    k.keyboard.feed_byte(0x1E, 0); // fed again after a clear
    EXPECT_EQ(k.taken(UINT64_MAX / 2), "1e");
}

TEST(FedInput, AButtonsReleaseWaitsForTheHoldAndThePositionsBehindIt) {
    constexpr uint64_t H = INPUT_MIN_HOLD_NS;
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::Mouse mouse(interrupts, scheduler, true);
    mouse.feed_buttons(0x01, 0);
    mouse.feed_buttons(0x00, 0);
    mouse.feed_position(100, 50, 0);
    mouse.feed_buttons(0x02, 0); // the right button, pressed after
    EXPECT_EQ(mouse.pending_count(), 4u);
    scheduler.run_due(10 * H);
    EXPECT_EQ(mouse.buttons(), 0x01);
    EXPECT_EQ(mouse.x(), 0);
    scheduler.run_due(11 * H - 1);
    EXPECT_EQ(mouse.buttons(), 0x01);
    scheduler.run_due(11 * H);
    EXPECT_EQ(mouse.buttons(), 0x02);
    EXPECT_EQ(mouse.x(), 100);
    EXPECT_EQ(mouse.y(), 50);
    EXPECT_EQ(mouse.pending_count(), 0u);
}

} // namespace korvex::test
