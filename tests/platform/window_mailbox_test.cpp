// What the program's thread and a window thread share (common/window_mailbox.h): the newest
// frame, and whether it differs from the one shown; the input queues; the end of a wait.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "korvex/window.h"
#include "platform/common/program_end.h"
#include "platform/common/window_mailbox.h"
#include "platform/scheduler.h"

namespace korvex::platform {

namespace {

// Counts the wake calls in place of waking a real window thread. A plain int will do because the
// count is read only on mailboxes that a single thread uses.
struct Mailbox : WindowMailbox {
    int wakes = 0;
    void wake() override { ++wakes; }
};

// Takes a raised request to end as a program with a close handler would, so that the process
// runs on.
void take_end_request() {
    // The handler has to be in place before the request is taken, and is removed afterwards so
    // that it does not stay set for other tests.
    window_close_handler_set([] {});
    end_request_take();
    window_close_handler_set(nullptr);
}

// One byte for each of 320 x 200 pixels, and three for each of 256 colours. Everything in the
// arrays starts at zero, so writing a 1 is a real change.
struct Picture {
    std::array<uint8_t, 64000> screen{};
    std::array<uint8_t, 768> dac{};
    Mouse::PointerImage pointer;
};

} // namespace

// Fresh says that a frame was handed over since the last take; changed says that it differs from
// the one shown. The same picture handed over twice is therefore fresh but not changed.
TEST(WindowMailbox, AFrameLikeTheOneShownIsNotDrawnAgain) {
    struct Case {
        const char* what;
        void (*change)(Picture&);
        bool changed;
    };
    // The pixel and the colour register changed are the last of their arrays, so a comparison that
    // stopped short would miss them.
    const Case cases[] = {
        {"the same picture", [](Picture&) {}, false},
        {"a pixel", [](Picture& p) { p.screen[63999] = 1; }, true},
        {"a colour register", [](Picture& p) { p.dac[767] = 1; }, true},
        {"the pointer shown", [](Picture& p) { p.pointer.visible = true; }, true},
        {"the pointer moved", [](Picture& p) { p.pointer.left = 5; }, true},
        {"the pointer's mask", [](Picture& p) { p.pointer.pointer_mask[15] = 1; }, true},
    };
    for (const Case& c : cases) {
        Mailbox m;
        auto shown = std::make_unique<WindowMailbox::Frame>();
        Picture p;
        EXPECT_FALSE(m.take(shown).fresh) << c.what << ": nothing handed over yet";
        m.frame(p.screen.data(), p.dac.data(), p.pointer);
        // This take must come between the two frames: it makes the first picture the shown one,
        // against which the second is compared.
        EXPECT_TRUE(m.take(shown).changed) << c.what << ": the first frame is drawn";
        c.change(p);
        m.frame(p.screen.data(), p.dac.data(), p.pointer);
        WindowMailbox::Taken t = m.take(shown);
        EXPECT_TRUE(t.fresh) << c.what;
        EXPECT_EQ(t.changed, c.changed) << c.what;
        EXPECT_EQ(shown->screen, p.screen) << c.what << ": the newest frame is taken";
        // One wake for each frame handed over, even when the second is the same as the first.
        EXPECT_EQ(m.wakes, 2) << c.what;
    }
}

TEST(WindowMailbox, TheNewestOfSeveralFramesIsTaken) {
    Mailbox m;
    auto shown = std::make_unique<WindowMailbox::Frame>();
    Picture p;
    for (uint8_t v : {1, 2, 3}) {
        p.screen[0] = v;
        m.frame(p.screen.data(), p.dac.data(), p.pointer);
    }
    EXPECT_TRUE(m.take(shown).changed);
    EXPECT_EQ(shown->screen[0], 3);
    // The frames with 1 and 2 were replaced and not queued, so one take leaves nothing behind.
    EXPECT_FALSE(m.take(shown).fresh);
}

TEST(WindowMailbox, InputIsQueuedInOrderWithPositionsMergedAndRaisesService) {
    Mailbox m;
    // The flag is global and may still be raised from earlier, which would let the check below
    // pass without any input.
    service_due.store(false);
    m.queue_input({{10, 0x1E}, {20, 0x9E}});
    m.queue_mouse({MouseInput{30, true, 1, 1, 0}});
    m.queue_mouse({MouseInput{40, true, 2, 2, 0}}); // replaces the position waiting
    // The button entry is not merged, and the position after it stays separate, so a press keeps
    // its place among the moves. Of the moments 30, 40, 50 and 60, the last three remain.
    m.queue_mouse({MouseInput{50, false, 0, 0, 1}, MouseInput{60, true, 3, 3, 1}});
    EXPECT_TRUE(service_due.load());
    ASSERT_TRUE(m.input_waiting());
    std::vector<TimedByte> keys;
    std::vector<MouseInput> mouse;
    m.take_input(keys, mouse);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].byte, 0x9E);
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[0].due_ns, 40u);
    EXPECT_EQ(mouse[1].buttons, 1);
    EXPECT_EQ(mouse[2].x, 3);
    EXPECT_FALSE(m.input_waiting());
}

TEST(WindowMailbox, AWaitEndsAtInputACloseOrTheLoss) {
    struct Case {
        const char* what;
        void (*end)(Mailbox&);
    };
    const Case cases[] = {
        {"input",
         [](Mailbox& m) {
             m.queue_input({{1, 0x1E}});
         }},
        {"a close", [](Mailbox& m) { m.request_close(); }},
        {"the window lost", [](Mailbox& m) { m.lose(END_STATUS_DISPLAY_LOST); }},
    };
    for (const Case& c : cases) {
        Mailbox m;
        // The short sleep gives the wait time to begin before the other thread ends it.
        std::thread window([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            c.end(m);
        });
        m.wait_input(std::chrono::steady_clock::now(), UINT64_MAX); // no deadline: only c ends it
        // The loss's request to end is raised before the wait can see the loss.
        EXPECT_EQ(end_request_pending(), m.lost()) << c.what;
        // Joined only after the check above: once the thread has finished, a request raised later
        // than the visible loss could no longer be told from one raised in time.
        window.join();
        // Clears the request that the loss raised, so that the next case starts with none pending.
        take_end_request();
    }
    Mailbox lost;
    // The loss comes before the frame and the show, and the count of 0 covers all three calls.
    lost.lose(END_STATUS_DISPLAY_LOST);
    take_end_request();
    Picture p;
    lost.frame(p.screen.data(), p.dac.data(), p.pointer);
    lost.show(true);
    EXPECT_EQ(lost.wakes, 0) << "a lost window takes no more frames";
}

} // namespace korvex::platform
