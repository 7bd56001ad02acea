// The mouse service model on its own: conditions, mask, counter, ranges, absence, the image a
// backend draws, and its place in the machine's delivery order.
#include <vector>

#include "support/fixture.h"

namespace korvex::test {

namespace {

namespace bit = platform::mouse_event_bit;

// A service with a callback that records every call's registers.
struct Recorded {
    // The mouse is constructed from the controller and the scheduler, so both must be declared
    // before it: members are initialised in declaration order.
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::Mouse mouse{interrupts, scheduler, true};
    std::vector<platform::Mouse::Registers> calls;

    // The handler captures this object's address, so a Recorded must stay where it was built. It
    // reads the registers during the call, because a later event may change them.
    explicit Recorded(uint16_t mask) {
        mouse.reset();
        platform::FarAddress code = interrupts.handler_register([this] {
            calls.push_back(mouse.callback_registers());
            return 0;
        });
        mouse.set_event_callback(mask, code);
    }
    void deliver() {
        mouse.deliver_report();
        // The largest possible time makes every queued event due, whatever moment it was queued
        // for.
        scheduler.run_due(UINT64_MAX);
    }
};

} // namespace

// The steps share one mouse, so each starts from the state the last one left. Position (700, -5)
// is clamped to (639, 0) and reported as a move; (800, -9) clamps to the same point and raises no
// call. Going from buttons 3 to 0 reports both releases in a single call.
TEST(MouseService, EventsCarryTheirConditionsAndState) {
    Recorded r(0x1F);
    struct Step {
        bool is_position;
        int16_t x, y;
        uint8_t buttons;
        bool called;
        platform::Mouse::Registers want;
    } steps[] = {
        {true, 10, 20, 0, true, {bit::moved, 0, 10, 20}},
        {true, 10, 20, 0, false, {}}, // no change, no event
        {false, 0, 0, 1, true, {bit::left_pressed, 1, 10, 20}},
        {false, 0, 0, 3, true, {bit::right_pressed, 3, 10, 20}},
        {false, 0, 0, 0, true, {bit::left_released | bit::right_released, 0, 10, 20}},
        {true, 700, -5, 0, true, {bit::moved, 0, 639, 0}},
        {true, 800, -9, 0, false, {}}, // clamped to where it already is
        {false, 0, 0, 0xFE, true, {bit::right_pressed, 2, 639, 0}}, // only two buttons
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y << " buttons " << int(s.buttons));
        r.calls.clear();
        if (s.is_position)
            r.mouse.queue_position(s.x, s.y, 0);
        else
            r.mouse.queue_buttons(s.buttons, 0);
        r.deliver();
        ASSERT_EQ(r.calls.size(), s.called ? 1u : 0u);
        // A step without a call has only an empty expectation, and there is no recorded call to
        // compare it with.
        if (!s.called) continue;
        EXPECT_EQ(r.calls[0].conditions, s.want.conditions);
        EXPECT_EQ(r.calls[0].buttons, s.want.buttons);
        EXPECT_EQ(r.calls[0].x, s.want.x);
        EXPECT_EQ(r.calls[0].y, s.want.y);
    }
}

// Five events are queued for the same moment and are not merged: the full mask 0x1F gives five
// calls, a mask of one condition gives one, and mask 0 gives none.
TEST(MouseService, TheMaskSelectsWhatIsReported) {
    struct Case {
        uint16_t mask;
        size_t calls;
    } cases[] = {{0x1F, 5}, {bit::left_pressed, 1}, {bit::moved, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Recorded r(c.mask);
        r.mouse.queue_position(5, 5, 0);
        r.mouse.queue_button(0, true, 0);
        r.mouse.queue_button(1, true, 0);
        r.mouse.queue_button(0, false, 0);
        r.mouse.queue_button(1, false, 0);
        r.deliver();
        EXPECT_EQ(r.calls.size(), c.calls);
        // A call may not carry conditions outside the mask, even when it was made for one inside
        // it.
        for (const auto& call : r.calls) EXPECT_EQ(call.conditions & ~c.mask, 0);
    }
}

// Reset leaves the counter at -1, so the first show brings it to 0, where a second show has no
// effect. Hides do add up: two of them take it to -2, and it then needs two shows before the
// pointer is visible again.
TEST(MouseService, ShowCounterNeverRisesAboveShown) {
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::Mouse m(interrupts, scheduler, true);
    m.reset();
    struct Step {
        char op;
        int16_t counter;
        bool visible;
    } steps[] = {{'s', 0, true},   {'s', 0, true},   {'h', -1, false},
                 {'h', -2, false}, {'s', -1, false}, {'s', 0, true}};
    for (const Step& s : steps) {
        if (s.op == 's')
            m.show();
        else
            m.hide();
        EXPECT_EQ(m.visibility_counter(), s.counter);
        EXPECT_EQ(m.pointer_visible(), s.visible);
    }
    m.reset();
    EXPECT_EQ(m.visibility_counter(), -1);
}

TEST(MouseService, RangesAreOrderedAndMoveThePointerIn) {
    Recorded r(0x1F);
    r.mouse.set_position(300, 150);
    // A position set by the program inside the ranges owes no report, unlike a move forced by a
    // range.
    EXPECT_FALSE(r.mouse.pending());
    // The bounds are given in reverse and must be stored as 100 to 200. The pointer at x 300 is
    // then outside and is pulled to the nearer end, 200.
    r.mouse.set_horizontal_range(200, 100);
    EXPECT_EQ(r.mouse.x_min(), 100);
    EXPECT_EQ(r.mouse.x_max(), 200);
    EXPECT_EQ(r.mouse.x(), 200);
    EXPECT_EQ(r.mouse.next_due(), 0u); // the move is owed at once
    r.mouse.set_vertical_range(10, 20);
    EXPECT_EQ(r.mouse.y(), 20);
    r.deliver();
    ASSERT_EQ(r.calls.size(), 1u); // one report for both moves
    EXPECT_EQ(r.calls[0].x, 200);
    EXPECT_EQ(r.calls[0].y, 20);
    EXPECT_FALSE(r.mouse.pending());
}

// With no driver, reset answers 0, and positions, ranges, ratio, callback and queued input all
// leave the defaults as they were.
TEST(MouseService, AbsentDriverCountsCallsAndDoesNothing) {
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::Mouse m(interrupts, scheduler, false);
    EXPECT_EQ(m.reset(), 0);
    m.show();
    m.set_position(100, 100);
    m.set_horizontal_range(10, 20);
    m.set_ratio(1, 1);
    m.set_event_callback(0x1F, interrupts.handler_register([] { return 0; }));
    m.queue_position(300, 100, 0);
    m.queue_buttons(1, 0);
    scheduler.run_due(UINT64_MAX);
    EXPECT_FALSE(m.pending());
    EXPECT_EQ(m.x(), 0);
    EXPECT_EQ(m.buttons(), 0);
    EXPECT_FALSE(m.pointer_visible());
    EXPECT_EQ(m.x_max(), 639);
    EXPECT_EQ(m.ratio_x(), 8);
    EXPECT_EQ(m.callback(), 0u);
    // The six service calls made above are each counted under their function number, even though
    // they had no effect. Queued input is not a service call and adds nothing.
    EXPECT_EQ(m.calls(0x00) + m.calls(0x01) + m.calls(0x04) + m.calls(0x07) + m.calls(0x0F) +
                  m.calls(0x0C),
              6u);
    // Presence can change on an existing mouse; the next reset then answers 0xFFFF.
    m.set_present(true);
    EXPECT_EQ(m.reset(), 0xFFFF);
}

// Mouse x runs over 640 units for 320 pixels, so the hot spot is subtracted first and the result
// halved: (100 - 6) / 2 = 47. Halving rounds down, not towards zero, so (0 - 3) / 2 gives -2.
// Vertical units are pixels already: 50 - 4 = 46.
TEST(MouseService, PointerImageIsPlacedInScreenPixels) {
    platform::InterruptController interrupts;
    platform::Scheduler scheduler;
    platform::Mouse m(interrupts, scheduler, true);
    m.reset();
    // The shape is 16 screen mask words followed by 16 pointer mask words, low byte first, so
    // bytes 0x34, 0x12 read as 0x1234 and the last byte is the high half of pointer row 15.
    uint8_t masks[64] = {};
    masks[0] = 0x34; // screen mask row 0, low byte
    masks[1] = 0x12;
    masks[63] = 0xCD; // pointer mask row 15, high byte
    struct Case {
        int16_t x, y, hot_x, hot_y, left, top;
    } cases[] = {{639, 199, 0, 0, 319, 199}, {100, 50, 6, 4, 47, 46}, {0, 0, 3, 1, -2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        m.set_shape(c.hot_x, c.hot_y, masks);
        m.set_position(c.x, c.y);
        platform::Mouse::PointerImage image = m.pointer_image();
        EXPECT_EQ(image.left, c.left);
        EXPECT_EQ(image.top, c.top);
        EXPECT_EQ(image.screen_mask[0], 0x1234);
        EXPECT_EQ(image.pointer_mask[15], 0xCD00);
        // The image is filled in even while the pointer is hidden, so a caller has to check the
        // visible flag.
        EXPECT_FALSE(image.visible);
    }
    m.show();
    EXPECT_TRUE(m.pointer_image().visible);
}

TEST_F(Korvex, MouseAndKeyboardInputKeepTheirOrder) {
    // A callback that looks at the key table sees the keys that came before its event only.
    keyboard_install();
    platform::Machine& pc = platform::machine();
    std::vector<uint8_t> ctrl_at_event;
    platform::FarAddress code = pc.interrupts.handler_register([&] {
        ctrl_at_event.push_back(state.keyboard.key_state[KVX_KEY_CTRL]);
        return 0;
    });
    pc.mouse.set_event_callback(0x1F, code);
    uint64_t t = pc.now();
    pc.mouse.queue_buttons(1, t + 1);
    pc.keyboard.queue_key(KVX_KEY_CTRL, true, false, t + 2);
    pc.mouse.queue_buttons(0, t + 2); // same moment: the key goes first
    pc.keyboard.queue_key(KVX_KEY_CTRL, false, false, t + 3);
    pc.mouse.queue_buttons(1, t + 4);
    headless_time_advance(10);
    // The event at t + 1 comes before Ctrl goes down, the one at t + 2 sees it down, and the one
    // at t + 4 follows its release at t + 3, hence 0, 1, 0.
    EXPECT_EQ(ctrl_at_event, (std::vector<uint8_t>{0, 1, 0}));
    keyboard_remove();
}

} // namespace korvex::test
