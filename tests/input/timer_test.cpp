// The timer service on the headless interval timer: rates, the pass to the system's handler,
// timer_tick, installing and restoring.
#include <cstdlib>

#include "lib/core/handlers.h"
#include "support/fixture.h"

namespace korvex::test {

namespace {

platform::Machine& pc() {
    return platform::machine();
}

// Runs the clock on to the next timer interrupt, which it raises.
void next_interrupt() {
    headless_time_advance(pc().timer.next_due() - headless_time_ns());
}

class Timer : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        ASSERT_EQ(lib_init(0, 0, 0), 0);
    }
};

struct RateCase {
    uint16_t rate;
    uint16_t count;            // the channel's count
    uint64_t first_ns;         // the first interrupt after timer_set
    uint32_t in_ten_seconds;   // interrupts
    uint32_t bios_ten_seconds; // passes to the system's handler
};

} // namespace

TEST_F(Timer, RatesProgramTheirCountAndTheSystemClockKeepsItsRate) {
    const RateCase cases[] = {
        {0, 0, 54'925'447, 182, 182},       {18, 0, 54'925'447, 182, 182},
        {60, 19886, 16'666'373, 600, 182},  {70, 17045, 14'285'343, 700, 182},
        {100, 11931, 9'999'321, 1000, 182}, {1000, 1193, 999'848, 10001, 182},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.rate);
        fresh_machine();
        ASSERT_EQ(lib_init(0, 0, 0), 0);
        headless_time_advance(123'456'789); // the channel restarts from the moment it is set
        timer_set(c.rate);
        EXPECT_EQ(headless_timer_count(), c.count);
        uint64_t t0 = headless_time_ns();
        uint32_t raised = headless_timer_interrupts(), bios = headless_bios_ticks();
        uint32_t acks = pc().interrupts.eoi_count();
        EXPECT_EQ(pc().timer.next_due(), t0 + c.first_ns);
        headless_time_advance(c.first_ns - 1);
        EXPECT_EQ(headless_timer_interrupts(), raised) << "not a nanosecond early";
        headless_time_advance(10'000'000'000 - (c.first_ns - 1));
        EXPECT_EQ(headless_timer_interrupts() - raised, c.in_ten_seconds);
        EXPECT_EQ(headless_bios_ticks() - bios, c.bios_ten_seconds);
        // Each interrupt acknowledged once: by the library's handler or by the system's.
        EXPECT_EQ(pc().interrupts.eoi_count() - acks, c.in_ten_seconds);
    }
}

TEST_F(Timer, TheSystemHandlerRunsOncePer65536Counts) {
    timer_set(60);
    uint32_t bios = headless_bios_ticks();
    for (uint32_t i = 1; i <= 600; ++i) {
        next_interrupt();
        ASSERT_EQ(headless_bios_ticks() - bios, i * 19886u / 65536u) << "after interrupt " << i;
    }
    // 1,000 a second, 10,000 periods: the last falls exactly where 10,000 counts of 1,193 do.
    timer_set(1000);
    uint64_t t0 = headless_time_ns();
    for (int i = 0; i < 10000; ++i) next_interrupt();
    EXPECT_EQ(headless_time_ns() - t0, 9'998'483'046u);
}

TEST_F(Timer, ASecondTimerSetRestartsTheSumWithoutInstallingAgain) {
    timer_set(60);
    uint32_t handler = headless_vector_get(8);
    EXPECT_EQ(handler, handler_address(LibraryHandler::timer));
    for (int i = 0; i < 3; ++i) next_interrupt(); // 59,658 counts gathered
    uint32_t bios = headless_bios_ticks();
    timer_set(60);
    EXPECT_EQ(headless_vector_get(8), handler);
    for (int i = 0; i < 3; ++i) next_interrupt();
    EXPECT_EQ(headless_bios_ticks(), bios) << "the sum started again from 0";
    next_interrupt();
    EXPECT_EQ(headless_bios_ticks(), bios + 1);

    lib_close();
    EXPECT_EQ(headless_vector_get(8), pc().timer.system_handler());
    EXPECT_EQ(headless_timer_count(), 0);
    EXPECT_EQ(pc().timer.period_counts(), 65536u);
    bios = headless_bios_ticks();
    uint32_t raised = headless_timer_interrupts();
    headless_time_advance(1'000'000'000);
    EXPECT_EQ(headless_bios_ticks() - bios, headless_timer_interrupts() - raised);
    EXPECT_EQ(timer_tick(), 0) << "not installed after lib_close";
}

TEST_F(Timer, TheHandlerPassesOnToWhateverVectorItSaved) {
    // A program's own handler was on vector 08h before timer_set; lib_close gives it back.
    uint32_t calls = 0;
    platform::FarAddress own = pc().interrupts.handler_register([&] {
        ++calls;
        pc().interrupts.port20_write(0x20);
        return 0;
    });
    pc().interrupts.vector_set(platform::vec::timer, own);
    timer_set(100);
    headless_time_advance(10'000'000'000);
    EXPECT_EQ(calls, 182u);
    lib_close();
    EXPECT_EQ(headless_vector_get(8), own);
    EXPECT_EQ(headless_timer_count(), 0);
}

TEST_F(Timer, TimerTickSeesEachTickOnce) {
    headless_time_advance(1'000'000'000); // standard ticks, but no handler of the library's
    EXPECT_EQ(timer_tick(), 0);
    timer_set(70);
    EXPECT_EQ(timer_tick(), 0);
    next_interrupt();
    EXPECT_EQ(timer_tick(), -1);
    EXPECT_EQ(timer_tick(), 0) << "twice within one tick";
    next_interrupt();
    next_interrupt();
    EXPECT_EQ(timer_tick(), -1) << "two ticks since the last call are one yes";
    EXPECT_EQ(timer_tick(), 0);
}

TEST_F(Timer, ABusyWaitOnTimerTickSeesEveryTick) {
    timer_set(1000);
    uint32_t raised = headless_timer_interrupts();
    for (int seen = 0; seen < 1000;)
        if (timer_tick()) ++seen;
    EXPECT_EQ(headless_timer_interrupts() - raised, 1000u);
}

TEST_F(Timer, PacingByTicksIsNotMistakenForAStuckProgram) {
    // Polling with no input left for more than a virtual minute ends a program as stuck, unless
    // it polls a timer of its own.
    timer_set(19);
    uint64_t t0 = headless_time_ns();
    uint32_t seen = 0;
    while (headless_time_ns() - t0 < 65'000'000'000)
        if (timer_tick()) ++seen;
    EXPECT_GE(seen, 65u * 19u);
}

TEST_F(Timer, TheBiosCountRollsOverAtMidnight) {
    headless_bios_ticks_set(platform::BIOS_TICKS_PER_DAY - 2);
    next_interrupt();
    EXPECT_EQ(headless_bios_ticks(), platform::BIOS_TICKS_PER_DAY - 1);
    EXPECT_EQ(headless_bios_midnight(), 0);
    next_interrupt();
    EXPECT_EQ(headless_bios_ticks(), 0u);
    EXPECT_EQ(headless_bios_midnight(), 1);
}

TEST_F(Korvex, LibCloseWithoutTimerSetLeavesTheTimerAlone) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    platform::FarAddress system = headless_vector_get(8);
    lib_close();
    EXPECT_EQ(headless_vector_get(8), system);
    EXPECT_EQ(timer_tick(), 0);
}

} // namespace korvex::test
