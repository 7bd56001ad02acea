// Waits on a host whose sleeps wake late: the pacer sleeps short of the deadline by its margin,
// spins the rest, and widens the margin after a late wake.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_pacing.h"

namespace korvex::platform::sdl {
namespace {

// A clock that moves 1 us per read while spinning and sleeps that wake `late` ns late.
struct FakeHost {
    uint64_t now = 0;
    uint64_t late = 0;
    std::vector<uint64_t> sleeps;
    Pacer pacer{[this] { return now += 1000; },
                [this](uint64_t ns) {
                    sleeps.push_back(ns);
                    now += ns + late;
                }};
};

TEST(Pacer, SleepsShortOfTheDeadlineThenSpinsToIt) {
    FakeHost host;
    host.pacer.wait_until(14'000'000);
    ASSERT_EQ(host.sleeps.size(), 1u);
    EXPECT_LE(host.sleeps[0], 14'000'000 - Pacer::MARGIN_MIN_NS);
    EXPECT_GE(host.now, 14'000'000u);
    EXPECT_LT(host.now, 14'000'000u + 2000);

    // Within the margin there is no sleep at all; a past deadline returns at once.
    host.pacer.wait_until(host.now + 300'000);
    EXPECT_EQ(host.sleeps.size(), 1u);
    uint64_t before = host.now;
    host.pacer.wait_until(before - 5);
    EXPECT_LE(host.now, before + 2000);
}

TEST(Pacer, MarginWidensAfterALateWakeAndNarrowsWhenSleepsArePunctual) {
    FakeHost host;
    uint64_t start_margin = host.pacer.margin_ns();
    host.late = 2'000'000; // a 2 ms oversleep: past a 1 ms margin, the deadline is missed once
    host.pacer.wait_until(host.now + 14'000'000);
    uint64_t widened = host.pacer.margin_ns();
    EXPECT_GT(widened, 2'000'000u);
    EXPECT_LE(widened, Pacer::MARGIN_MAX_NS);

    // The same oversleep again now falls inside the margin: the wait ends on time.
    uint64_t deadline = host.now + 14'000'000;
    host.pacer.wait_until(deadline);
    EXPECT_LT(host.now, deadline + 2000);

    host.late = 0;
    for (int i = 0; i < 2000; ++i) host.pacer.wait_until(host.now + 14'000'000);
    EXPECT_LT(host.pacer.margin_ns(), widened);
    EXPECT_GE(host.pacer.margin_ns(), Pacer::MARGIN_MIN_NS);
    EXPECT_LE(host.pacer.margin_ns(), start_margin);

    host.late = 50'000'000; // a stalled host: the margin stops at its ceiling
    host.pacer.wait_until(host.now + 14'000'000);
    EXPECT_EQ(host.pacer.margin_ns(), Pacer::MARGIN_MAX_NS);
}

} // namespace
} // namespace korvex::platform::sdl
