// The pacing policy every backend shares: sleeps that stop a measured margin short of the
// deadline and spin the rest, a margin that follows the host's lateness within its bounds,
// frames given out once per retrace start, and a clock held at a late wait's deadline.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/frame_pacing.h"
#include "platform/devices/vga.h"

namespace korvex::platform {
namespace {

// A clock that moves 1 us per read while spinning, and absolute sleeps that wake `late` ns late.
struct FakeHost {
    uint64_t now = 0;
    uint64_t late = 0;
    std::vector<uint64_t> sleeps; // the moments slept to
    WaitTimer timer{[this] { return now += 1000; },
                    [this](uint64_t at) {
                        sleeps.push_back(at);
                        if (at > now) now = at;
                        now += late;
                    }};
};

TEST(WaitTimer, SleepsShortOfTheDeadlineThenSpinsToIt) {
    FakeHost host;
    host.timer.wait_until(14'000'000);
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_LE(host.sleeps[0], 14'000'000 - WaitTimer::MARGIN_MIN_NS);
    EXPECT_GE(host.sleeps[0], 14'000'000 - WaitTimer::MARGIN_MAX_NS);
    EXPECT_GE(host.now, 14'000'000u);
    EXPECT_LT(host.now, 14'000'000u + 2000);

    // Within the margin there is no sleep at all; a past deadline returns at once.
    host.timer.wait_until(host.now + 50'000);
    EXPECT_EQ(host.sleeps.size(), 1u);
    uint64_t before = host.now;
    host.timer.wait_until(before - 5);
    EXPECT_LE(host.now, before + 2000);
}

TEST(WaitTimer, MarginFollowsTheHostsLatenessWithinItsBounds) {
    FakeHost host;
    uint64_t start_margin = host.timer.margin_ns();
    host.late =
        1'000'000; // a 1 ms oversleep: past the starting margin, the deadline is missed once
    host.timer.wait_until(host.now + 14'000'000);
    uint64_t widened = host.timer.margin_ns();
    EXPECT_GT(widened, 1'000'000u);
    EXPECT_LE(widened, WaitTimer::MARGIN_MAX_NS);

    // The same oversleep again now falls inside the margin: the wait ends on time.
    uint64_t deadline = host.now + 14'000'000;
    host.timer.wait_until(deadline);
    EXPECT_LT(host.now, deadline + 2000);

    // Punctual sleeps bring the margin, and so the spin, back down to its floor.
    host.late = 0;
    for (int i = 0; i < 1000; ++i) host.timer.wait_until(host.now + 14'000'000);
    EXPECT_EQ(host.timer.margin_ns(), WaitTimer::MARGIN_MIN_NS);
    EXPECT_LE(host.timer.margin_ns(), start_margin);

    host.late = 50'000'000; // a stalled host: the margin stops at its ceiling
    host.timer.wait_until(host.now + 14'000'000);
    EXPECT_EQ(host.timer.margin_ns(), WaitTimer::MARGIN_MAX_NS);
}

TEST(FrameSchedule, OneFramePerRetraceStartFromTheOneUnderWay) {
    FrameSchedule frames;
    frames.start(3 * RETRACE_PERIOD_NS + 10);
    EXPECT_TRUE(frames.take_due(3 * RETRACE_PERIOD_NS + 20)); // the current picture at once
    EXPECT_FALSE(frames.take_due(4 * RETRACE_PERIOD_NS - 1));
    EXPECT_EQ(frames.next_start_ns(), 4 * RETRACE_PERIOD_NS);
    EXPECT_TRUE(frames.take_due(4 * RETRACE_PERIOD_NS));
    EXPECT_FALSE(frames.take_due(4 * RETRACE_PERIOD_NS + 5));
    // Falling behind gives out one frame, the latest, not a burst.
    EXPECT_TRUE(frames.take_due(9 * RETRACE_PERIOD_NS + 5));
    EXPECT_FALSE(frames.take_due(9 * RETRACE_PERIOD_NS + 6));
    // A frame given out just before its start counts for that retrace.
    frames.taken(10 * RETRACE_PERIOD_NS);
    EXPECT_FALSE(frames.take_due(10 * RETRACE_PERIOD_NS + 1));
    EXPECT_EQ(frames.next(), 11u);
}

TEST(ProgramClock, ALateWaitReturnsAtItsDeadlineAndCatchesUpAtTheNext) {
    ProgramClock clock;
    uint64_t seen = clock.wait_begin(1'000);
    clock.wait_end(5'000, seen, 5'400); // woke 400 ns late
    EXPECT_EQ(clock.now(5'400), 5'000u);
    EXPECT_EQ(clock.now(6'000), 5'600u);
    seen = clock.wait_begin(6'000);
    EXPECT_EQ(seen, 5'600u);
    EXPECT_EQ(clock.now(6'000), 6'000u);
    // A deadline already passed returns at what the program had seen, never before it.
    clock.wait_end(2'000, seen, 6'100);
    EXPECT_EQ(clock.now(6'100), seen);
    EXPECT_EQ(wait_return_ns(2'000, seen), seen);
}

} // namespace
} // namespace korvex::platform
