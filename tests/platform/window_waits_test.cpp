// The waits and the pump of the backends whose window has a thread of its own
// (common/window_waits.h), against a window's mailbox: one frame per retrace start while the
// window shows and none hidden, waits that end early for what the next service point takes, a
// lost window that ends no more waits once the pump has seen it, the close going to the
// program's handler once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "korvex/window.h"
#include "platform/common/program_end.h"
#include "platform/common/stick_thread.h"
#include "platform/common/window_waits.h"
#include "platform/devices/vga.h"
#include "support/fixture.h"

namespace korvex::platform {
namespace {

struct Mailbox : WindowMailbox {
    std::atomic<int> wakes{0}; // show and each frame handed over
    void wake() override { ++wakes; }
};

constexpr uint64_t LONG_NS = 10'000'000'000;

class WindowWaitsTest : public test::Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        waits = make_waits();
    }
    static std::unique_ptr<WindowWaits> make_waits() {
        auto w = std::make_unique<WindowWaits>(machine().backend(),
                                               std::chrono::steady_clock::now(), "test");
        w->attach(machine());
        return w;
    }
    // The frames handed over by a wait of `retraces` retrace periods. `late_ns`: how long after
    // its end on the host's clock the wait returned (a stall on a busy machine); a thread that
    // wakes late hands over the frames of the starts it slept through, up to the moment it woke.
    int frames_in_wait(uint64_t retraces, uint64_t* late_ns = nullptr) {
        int before = window.wakes;
        uint64_t host_end = waits->host_now() + retraces * RETRACE_PERIOD_NS;
        waits->idle(WaitFor::time, waits->now_ns() + retraces * RETRACE_PERIOD_NS, &window);
        uint64_t woke = waits->host_now();
        if (late_ns) *late_ns = woke > host_end ? woke - host_end : 0;
        return window.wakes - before;
    }
    void pump() { waits->pump(&window, static_cast<StickThread*>(nullptr)); }

    Mailbox window;
    std::unique_ptr<WindowWaits> waits; // after the window: it goes first
};

int closes = 0;
void count_close() {
    ++closes;
}

// The request to end that a lost window raised, taken as a program with a close handler takes
// it: the closes it made (1 when there was one).
int take_end_request() {
    closes = 0;
    window_close_handler_set(count_close);
    end_request_take();
    window_close_handler_set(nullptr);
    return closes;
}

TEST_F(WindowWaitsTest, OneFramePerRetraceStartWhileShownAndNoneHidden) {
    waits->show(window, true);
    uint64_t late_ns = 0;
    int shown = frames_in_wait(6, &late_ns);
    // The current picture at once, then one at each start inside the wait: a late wake merges
    // frames (a late frame), and never gives two for one retrace. A thread stalled past the
    // wait's end may find only the current picture to give, and gives at most one more for
    // each start it slept through past the end.
    int late_starts = static_cast<int>((late_ns + RETRACE_PERIOD_NS - 1) / RETRACE_PERIOD_NS);
    EXPECT_GE(shown, late_starts ? 1 : 2);
    EXPECT_LE(shown, 7 + late_starts) << shown << ", woke " << late_ns << " ns late";
    waits->show(window, false);
    EXPECT_EQ(frames_in_wait(3), 0) << "hidden";
}

TEST_F(WindowWaitsTest, AWaitEndsEarlyForWhatTheNextServicePointTakes) {
    struct Case {
        const char* what;
        WaitFor wait;
        void (*before)(Mailbox&);
        void (*during)(Mailbox&); // from another thread, 20 ms into the wait
    };
    const Case cases[] = {
        {"a close, waiting for time", WaitFor::time, [](Mailbox& m) { m.request_close(); },
         nullptr},
        {"a close, waiting for a key", WaitFor::input, [](Mailbox& m) { m.request_close(); },
         nullptr},
        {"the window lost", WaitFor::time, [](Mailbox& m) { m.lose(END_STATUS_DISPLAY_LOST); },
         nullptr},
        {"a key from the window", WaitFor::input, nullptr,
         [](Mailbox& m) {
             m.queue_input({{0, 0x1E}});
         }},
        {"the window closed meanwhile", WaitFor::time, nullptr,
         [](Mailbox& m) { m.request_close(); }},
    };
    for (const Case& c : cases) {
        Mailbox m;
        std::unique_ptr<WindowWaits> w = make_waits();
        w->show(m, true);
        if (c.before) c.before(m);
        std::thread other;
        if (c.during)
            other = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                c.during(m);
            });
        uint64_t start = w->now_ns();
        w->idle(c.wait, start + LONG_NS, &m);
        if (other.joinable()) other.join();
        EXPECT_LT(w->now_ns() - start, LONG_NS / 2) << c.what;
        if (end_request_pending()) take_end_request();
    }
}

// The service point takes the loss's request to end before the pump sees the loss (as
// Machine::deliver does); once the pump saw it, waits run as without a window.
TEST_F(WindowWaitsTest, ALostWindowEndsNoMoreWaitsOnceThePumpSawIt) {
    waits->show(window, true);
    window.lose(END_STATUS_DISPLAY_LOST);
    EXPECT_EQ(take_end_request(), 1) << "the loss asks the program to end";
    EXPECT_FALSE(waits->window_lost());
    pump();
    EXPECT_TRUE(waits->window_lost());
    uint64_t deadline = waits->now_ns() + 3 * RETRACE_PERIOD_NS;
    waits->idle(WaitFor::time, deadline, &window);
    EXPECT_GE(waits->now_ns(), deadline) << "runs to its deadline, as without a window";
}

// A program in key_wait whose pump saw the loss before its service point took the request:
// the wait after ends for the request, and is not taken for one that can never end (the window
// is no longer shown).
TEST_F(WindowWaitsTest, AKeyWaitAfterTheLossEndsForItsRequest) {
    waits->show(window, true);
    window.lose(END_STATUS_DISPLAY_LOST);
    pump();
    ASSERT_TRUE(waits->window_lost());
    uint64_t start = waits->now_ns();
    waits->idle(WaitFor::input, start + LONG_NS, &window);
    EXPECT_LT(waits->now_ns() - start, LONG_NS / 2);
    EXPECT_EQ(take_end_request(), 1);
}

TEST_F(WindowWaitsTest, TheCloseGoesToTheProgramsHandlerOnce) {
    closes = 0;
    window_close_handler_set(count_close);
    window.request_close();
    pump();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.close_requested()) << "taken";
    pump();
    EXPECT_EQ(closes, 1);
    window_close_handler_set(nullptr);
}

#if GTEST_HAS_DEATH_TEST
// With no input left, a wait for a key can never end without a window on the screen; the line
// says which way it is not there.
TEST_F(WindowWaitsTest, AWaitForAKeyWithNoWindowShownCanNeverEnd) {
    EXPECT_EXIT(waits->idle(WaitFor::input, waits->now_ns() + LONG_NS, &window),
                ::testing::ExitedWithCode(3),
                "a wait for a key can never end: the window is hidden in text mode \\(test\\)");
    EXPECT_EXIT(waits->idle(WaitFor::input, waits->now_ns() + LONG_NS, nullptr),
                ::testing::ExitedWithCode(3), "never end: there is no window \\(test\\)");
    EXPECT_EXIT(
        {
            waits->show(window, true);
            window.lose(END_STATUS_DISPLAY_LOST);
            take_end_request(); // a close handler that lets the program run on
            pump();
            waits->idle(WaitFor::input, waits->now_ns() + LONG_NS, &window);
        },
        ::testing::ExitedWithCode(3), "never end: the window went away \\(test\\)");
}
#endif

} // namespace
} // namespace korvex::platform
