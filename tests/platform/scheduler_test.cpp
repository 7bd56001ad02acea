// The machine's one event queue: delivery order whatever device queued, events queued by
// events, dropping a device's events, and the headless clock running events at their moments.
#include <string>
#include <vector>

#include "support/fixture.h"

namespace korvex::test {

using platform::EventSource;

// Due moment decides first, and queuing order breaks ties whatever the source. In the fourth case
// the moments 7, 2, 7, 2 for a, b, c, d give "bdac".
TEST(Scheduler, DeliversByMomentThenByOrderOfQueuing) {
    struct Event {
        uint64_t due;
        EventSource source;
        char name;
    };
    struct Case {
        std::vector<Event> in;
        uint64_t now;
        std::string out;
    } cases[] = {
        {{{5, EventSource::keyboard, 'a'}, {3, EventSource::mouse, 'b'}}, 10, "ba"},
        {{{4, EventSource::mouse, 'a'},
          {4, EventSource::keyboard, 'b'},
          {4, EventSource::timer, 'c'}},
         4,
         "abc"},
        {{{7, EventSource::timer, 'a'},
          {2, EventSource::sound_card, 'b'},
          {7, EventSource::mouse, 'c'},
          {2, EventSource::keyboard, 'd'}},
         7,
         "bdac"},
        {{{1, EventSource::keyboard, 'a'}, {9, EventSource::keyboard, 'b'}}, 5, "a"},
        {{{6, EventSource::game_port, 'a'}}, 5, ""},
        {{}, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        platform::Scheduler s;
        std::string ran;
        for (const Event& e : c.in) s.queue(e.due, e.source, [&ran, e] { ran += e.name; });
        // The limit is inclusive: events at 4 run when now is 4, while one at 6 stays queued when
        // now is 5. The return value counts the events run, so it equals the length of the
        // expected string.
        EXPECT_EQ(s.run_due(c.now), c.out.size());
        EXPECT_EQ(ran, c.out);
        EXPECT_EQ(s.pending(), c.in.size() - c.out.size());
    }
}

TEST(Scheduler, EventsQueuedByEventsAndDroppedBySource) {
    platform::Scheduler s;
    std::string ran;
    // A tick that queues the next one every 3 ns: those due by `now` run in the same pass.
    std::function<void(uint64_t)> tick = [&](uint64_t at) {
        ran += 't';
        // The parameter is captured by value because this call has returned by the time the event
        // runs; tick is captured by reference so that the function can queue itself.
        s.queue(at + 3, EventSource::timer, [&tick, at] { tick(at + 3); });
    };
    s.queue(0, EventSource::timer, [&tick] { tick(0); });
    s.queue(4, EventSource::keyboard, [&] { ran += 'k'; });
    s.queue(4, EventSource::keyboard, [&] { ran += 'K'; });
    EXPECT_EQ(s.next_due(EventSource::keyboard), 4u);
    EXPECT_EQ(s.last_due(EventSource::keyboard), 4u);
    // The tick at 6 queues one for 9, which is past 7, and that ends the pass.
    s.run_due(7);
    EXPECT_EQ(ran, "ttkKt"); // 0, 3, 4, 4, 6
    EXPECT_EQ(s.next_due(), 9u);
    // Due before the waiting tick at 9, so the clear that follows has to pick by source and not by
    // moment.
    s.queue(8, EventSource::mouse, [&] { ran += 'm'; });
    s.clear(EventSource::timer);
    EXPECT_EQ(s.pending(EventSource::timer), 0u);
    EXPECT_EQ(s.pending(), 1u);
    // Had the clear left the tick at 9, it would run here and go on queuing others up to 100.
    s.run_due(100);
    EXPECT_EQ(ran, "ttkKtm");
}

TEST_F(Korvex, TheHeadlessClockRunsEventsAtTheirMoments) {
    platform::Machine& pc = platform::machine();
    std::vector<uint64_t> seen;
    // Each event records the clock and not its own due value, so the list shows where time stood
    // when it ran.
    for (uint64_t at : {30u, 10u, 20u, 20u})
        pc.scheduler.queue(at, EventSource::timer, [&] { seen.push_back(pc.now()); });
    // The clock stops at 10 for the event and then goes on to 15, the end of the advance.
    headless_time_advance(15);
    EXPECT_EQ(seen, (std::vector<uint64_t>{10}));
    EXPECT_EQ(headless_time_ns(), 15u);
    headless_time_advance(100);
    EXPECT_EQ(seen, (std::vector<uint64_t>{10, 20, 20, 30}));
    EXPECT_EQ(headless_time_ns(), 115u);

    // A wait passes events at their moments too.
    seen.clear();
    pc.scheduler.queue(1'000'000, EventSource::timer, [&] { seen.push_back(pc.now()); });
    retrace_wait(1);
    EXPECT_EQ(seen, (std::vector<uint64_t>{1'000'000}));
}

} // namespace korvex::test
