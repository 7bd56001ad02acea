// The ticker of the windowed backends (common/ticker.h): it raises at each moment, never before
// it, lets the waiting program's moments be, finds the next moment without being told, and wakes
// from a far sleep when poked with an earlier one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/common/ticker.h"

namespace korvex::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A program's side: its next moment, whether it waits, and the ticks it saw with their moments.
struct Program {
    const Clock::time_point epoch = Clock::now();
    std::atomic<uint64_t> next{UINT64_MAX};
    std::atomic<bool> waiting{false};
    std::atomic<int> ticks{0};
    std::atomic<uint64_t> last_tick_ns{0};

    uint64_t now() const {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - epoch).count());
    }
    Ticker::Hooks hooks() {
        Ticker::Hooks h;
        h.now = [this] { return now(); };
        h.next_wake = [this] { return next.load(); };
        h.waiting = [this] { return waiting.load(); };
        h.tick = [this] {
            last_tick_ns.store(now());
            ticks.fetch_add(1);
        };
        return h;
    }
    // Waits (at most 5 s: a loaded host) until `count` ticks came.
    bool ticked(int count) const {
        auto until = Clock::now() + std::chrono::seconds(5);
        while (ticks.load() < count) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

} // namespace

TEST(Ticker, RaisesAtEachMomentNotBeforeAndFindsTheNextItself) {
    Program p;
    Ticker ticker(p.hooks());
    for (int i = 1; i <= 3; ++i) {
        uint64_t due = p.now() + 3'000'000;
        p.next.store(due); // taken, as a service point would, with no poke: the ticker looks
        // The first comes to a ticker that may already sleep with nothing due, which only a
        // poke ends (a service point's pump pokes after queuing it).
        if (i == 1) ticker.poke();
        ASSERT_TRUE(p.ticked(i)) << "moment " << i;
        EXPECT_GE(p.last_tick_ns.load(), due) << "moment " << i;
    }
    // One moment, one tick, however long the program takes to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(p.ticks.load(), 3);
}

TEST(Ticker, APokeWakesItFromASleepWithNothingDue) {
    Program p;
    Ticker ticker(p.hooks());
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // asleep for good by now
    uint64_t due = p.now() + 2'000'000;
    p.next.store(due);
    ticker.poke();
    ASSERT_TRUE(p.ticked(1));
    EXPECT_GE(p.last_tick_ns.load(), due);
}

TEST(Ticker, AMomentBroughtForwardIsNotSleptPast) {
    Program p;
    Ticker ticker(p.hooks());
    p.next.store(p.now() + 60'000'000'000); // a minute away
    ticker.poke();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    p.next.store(p.now() + 2'000'000);
    ticker.poke();
    ASSERT_TRUE(p.ticked(1));
}

TEST(Ticker, LeavesTheMomentsOfAProgramWaitingInTheLibrary) {
    Program p;
    Ticker ticker(p.hooks());
    p.waiting.store(true);
    p.next.store(p.now() + 2'000'000);
    ticker.poke();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(p.ticks.load(), 0);
    // Back from its wait and polling: the next moment is raised again.
    p.waiting.store(false);
    p.next.store(p.now() + 2'000'000);
    ticker.poke();
    ASSERT_TRUE(p.ticked(1));
}

TEST(Ticker, AMomentLeftToAWaitThatEndedBeforeItIsRaisedAfterAll) {
    Program p;
    Ticker ticker(p.hooks());
    p.waiting.store(true);
    uint64_t due = p.now() + 3'000'000;
    p.next.store(due);
    ticker.poke();
    // The wait ends (input came) within the ticker's spin margin of the moment, not taking it.
    while (p.now() + 30'000 < due) std::this_thread::sleep_for(std::chrono::microseconds(20));
    p.waiting.store(false);
    ASSERT_TRUE(p.ticked(1)) << "the polling program never hears of the moment";
    EXPECT_GE(p.last_tick_ns.load(), due);
}

} // namespace korvex::platform
