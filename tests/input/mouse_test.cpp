// The mouse operations on the headless mouse service.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "lib/core/handlers.h"
#include "platform/host/process.h"
#include "support/fixture.h"

namespace korvex::test {

namespace {

// This is the service's side of things. The tests compare it with the library's own copy in
// state.mouse, and the two can differ until a service point.
HeadlessMouseState service_state() {
    HeadlessMouseState s;
    headless_mouse_read(&s);
    return s;
}

// The pointer where the program reads it, in screen pixels.
::testing::AssertionResult pointer_at(int16_t x, int16_t y) {
    // These queries are service points: events that are due reach the library before the position
    // is read, so this check also moves the queue on.
    int16_t got_x = mouse_x(), got_y = mouse_y();
    if (got_x == x && got_y == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pointer reads (" << got_x << ", " << got_y
                                         << "), not (" << x << ", " << y << ")";
}

// What vga_init and mouse_reset leave at the service: the arrow with its hot spot at its tip,
// the whole screen (columns doubled) and the driver's own speed.
::testing::AssertionResult service_defaults(const HeadlessMouseState& s) {
    // Returns the result itself rather than a finished message, so that the caller can append the
    // second value of a pair.
    auto failure = [](const char* what, int got) {
        return ::testing::AssertionFailure() << what << " is " << got;
    };
    if (s.hot_x != 0 || s.hot_y != 0)
        return failure("the hot spot's x", s.hot_x) << ", y " << s.hot_y;
    // 64 bytes are two masks of 16 rows, two bytes to a row.
    if (std::memcmp(s.masks, MOUSE_POINTER_DEFAULT, 64) != 0)
        return ::testing::AssertionFailure() << "the pointer's masks are not the default arrow";
    if (s.x_min != 0 || s.x_max != 639) return failure("x_min", s.x_min) << ", x_max " << s.x_max;
    if (s.y_min != 0 || s.y_max != 199) return failure("y_min", s.y_min) << ", y_max " << s.y_max;
    // The same ratios as mouse_speed(16, 16) sends, the horizontal one being halved.
    if (s.ratio_x != 8 || s.ratio_y != 16)
        return failure("ratio_x", s.ratio_x) << ", ratio_y " << s.ratio_y;
    return ::testing::AssertionSuccess();
}

// The sum covers functions 0 to 15, so one comparison can show that an operation called none of
// them.
uint32_t all_calls() {
    uint32_t n = 0;
    for (uint16_t f = 0; f < 16; ++f) n += headless_mouse_calls(f);
    return n;
}

// The library started with a mouse and the 320x200 mode set, as a program would.
class Mouse : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        ASSERT_EQ(lib_init(0, 0, 0), 0);
        vga_init();
        // Cleared last, so that the calls made by lib_init and vga_init do not count and a test
        // sees only its own.
        headless_mouse_calls_reset();
    }
};

} // namespace

TEST_F(Korvex, MouseWithoutDriverAnswersZeroAndCallsNothing) {
    platform::MachineConfig config;
    config.mouse_present = false;
    // The machine must be replaced before lib_init, which looks for the mouse once and goes by
    // that answer from then on.
    fresh_machine(config);
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(headless_mouse_calls(0x00), 1u); // the reset that finds nobody
    EXPECT_EQ(all_calls(), 1u);
    EXPECT_EQ(mouse_present(), 0);

    vga_init();
    mouse_show();
    mouse_move(100, 50);
    mouse_range(10, 10, 100, 100);
    mouse_shape(1, 1, MOUSE_POINTER_DEFAULT);
    mouse_speed(16, 16);
    mouse_reset();
    mouse_hide();
    // The device still moves and clicks, but no callback was registered, so nothing reaches the
    // library and its values stay 0.
    headless_mouse_move(200, 100);
    headless_mouse_button(0, 1);
    headless_mouse_button(1, 1);
    EXPECT_TRUE(pointer_at(0, 0));
    EXPECT_EQ(mouse_left(), 0);
    EXPECT_EQ(mouse_right(), 0);
    EXPECT_EQ(state.mouse.mouse_visible, 0);
    lib_close();
    // Still the one reset from lib_init: neither the operations above nor lib_close called the
    // service.
    EXPECT_EQ(all_calls(), 1u);
}

TEST_F(Korvex, MousePresenceFollowsTheEnvironment) {
    struct Case {
        const char* value;
        int16_t present;
    } cases[] = {{"off", 0}, {"on", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        host::environment_set("KORVEX_MOUSE", c.value);
        // The reset reads the variable while building the machine. It is removed straight
        // afterwards so that later tests do not inherit it.
        headless_reset();
        host::environment_set("KORVEX_MOUSE", nullptr);
        ASSERT_EQ(lib_init(0, 0, 0), 0);
        EXPECT_EQ(mouse_present(), c.present);
        lib_close();
    }
    // A value that is neither on nor off falls back to on and leaves a message in the settings,
    // instead of failing.
    host::environment_set("KORVEX_MOUSE", "yes");
    platform::MachineConfig config = platform::config_from_environment();
    host::environment_set("KORVEX_MOUSE", nullptr);
    EXPECT_TRUE(config.mouse_present);
    EXPECT_EQ(config.settings.problems(),
              "KORVEX_MOUSE=\"yes\" is not valid: expected on or off; using on\n");
}

TEST_F(Korvex, MouseStartUpRegistersTheCallbackAndVgaInitPreparesTheMode) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(mouse_present(), -1);
    HeadlessMouseState s = service_state();
    EXPECT_EQ(s.event_mask, 0x1F);
    EXPECT_EQ(s.callback, handler_address(LibraryHandler::mouse_event));
    EXPECT_EQ(s.visible, 0);
    EXPECT_EQ(lib_init(0, 0, 0), 4); // an open library does not reset the mouse again
    EXPECT_EQ(headless_mouse_calls(0x00), 1u);

    // Settings a program left behind: vga_init must replace them.
    platform::Mouse& m = platform::machine().mouse;
    uint8_t odd[64];
    std::memset(odd, 0x5A, sizeof odd);
    // These go straight to the service, past the library, so vga_init cannot rely on what the
    // library remembers and has to send every setting again.
    m.set_horizontal_range(0, 200);
    m.set_vertical_range(0, 60);
    m.set_ratio(1, 1);
    m.set_shape(7, 7, odd);
    vga_init();
    s = service_state();
    EXPECT_TRUE(service_defaults(s));
    EXPECT_EQ(s.visible, 0);
    // Preparing the mode does not show the pointer; that is left to mouse_show.
    EXPECT_EQ(headless_mouse_calls(0x01), 0u);
    // Position and buttons read 0 until the first event.
    EXPECT_TRUE(pointer_at(0, 0));
    EXPECT_EQ(mouse_left(), 0);
}

TEST_F(Mouse, DefaultPointerIsTheDocumentedArrow) {
    // The screen is ANDed with the first mask and then XORed with the second, the leftmost pixel
    // in the top bit. In row 1, 0x1FFF blackens three pixels and 0x4000 turns the middle one
    // white, which gives the arrow its black outline.
    const uint16_t screen[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                 0x003F, 0x007F, 0x0FFF, 0xBFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t pointer[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                  0x7F80, 0x7000, 0x4000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
    platform::Mouse::PointerImage image = platform::machine().mouse.pointer_image();
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(image.screen_mask[row], screen[row]);
        EXPECT_EQ(image.pointer_mask[row], pointer[row]);
    }
}

// The service counts 640 columns for 320 pixels, so an odd column rounds down: 639 reads as 319
// and 1 as 0. Positions beyond the edges are clamped first, so 700 becomes 639 and then 319.
TEST_F(Mouse, QueriesHalveTheServiceColumn) {
    struct Case {
        int16_t raw_x, raw_y, x, y;
    } cases[] = {{0, 0, 0, 0},         {1, 1, 0, 1},         {2, 100, 1, 100}, {638, 198, 319, 198},
                 {639, 199, 319, 199}, {700, 250, 319, 199}, {-5, -5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw_x);
        headless_mouse_move_raw(c.raw_x, c.raw_y);
        EXPECT_TRUE(pointer_at(c.x, c.y));
    }
    // This call takes screen pixels and doubles the column itself, unlike the raw one above: 319
    // arrives as 638.
    headless_mouse_move(319, 199);
    EXPECT_EQ(mouse_x(), 319);
    EXPECT_EQ(service_state().x, 638);
}

TEST_F(Mouse, MoveIsSeenAtOnce) {
    mouse_move(100, 50);
    // Stored before any service point.
    EXPECT_EQ(state.mouse.raw_mouse_x, 200);
    EXPECT_EQ(state.mouse.raw_mouse_y, 50);
    EXPECT_TRUE(pointer_at(100, 50));
    HeadlessMouseState s = service_state();
    EXPECT_EQ(s.x, 200);
    EXPECT_EQ(s.y, 50);
    EXPECT_EQ(headless_mouse_calls(0x04), 1u);
    EXPECT_EQ(headless_mouse_pending(), 0u);
}

TEST_F(Mouse, ShowAndHideAlternateAtTheService) {
    mouse_show();
    // The library passes on only a change of state. The driver counts hide calls, so a repeated
    // hide passed on would need two shows to undo.
    mouse_show();
    mouse_hide();
    EXPECT_EQ(service_state().visible, 0);
    EXPECT_EQ(headless_mouse_calls(0x01), 1u);
    EXPECT_EQ(headless_mouse_calls(0x02), 1u);
    mouse_hide();
    EXPECT_EQ(headless_mouse_calls(0x02), 1u);
    mouse_show();
    // The service reports a shown pointer as -1, while the library's own flag holds 1.
    EXPECT_EQ(service_state().visible, -1);
    EXPECT_EQ(state.mouse.mouse_visible, 1);
}

TEST_F(Mouse, SettingsHideAShownPointerAroundThemselves) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // True where the library takes a shown pointer off the screen for the change and puts it
        // back afterwards.
        bool wrapped;
    } cases[] = {
        {"range", [] { mouse_range(0, 0, 319, 199); }, true},
        {"shape", [] { mouse_shape(0, 0, MOUSE_POINTER_DEFAULT); }, true},
        {"reset", [] { mouse_reset(); }, true},
        {"speed", [] { mouse_speed(16, 16); }, false},
        {"move", [] { mouse_move(10, 10); }, false},
    };
    for (const Case& c : cases) {
        for (bool shown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shown ? " shown" : " hidden"));
            if (shown)
                mouse_show();
            else
                mouse_hide();
            // Cleared after the pointer is put in its starting state, so that the show or hide
            // above is not counted as part of the change.
            headless_mouse_calls_reset();
            c.change();
            // A pointer that was hidden must stay so: the closing show is sent only if there was a
            // hide before it.
            uint32_t expected = shown && c.wrapped ? 1u : 0u;
            EXPECT_EQ(headless_mouse_calls(0x02), expected);
            EXPECT_EQ(headless_mouse_calls(0x01), expected);
            EXPECT_EQ(service_state().visible, shown ? -1 : 0);
            EXPECT_EQ(state.mouse.mouse_visible, shown ? 1 : 0);
        }
    }
}

TEST_F(Mouse, RangeKeepsThePointerInside) {
    // Only the columns are doubled on the way to the service: 10 to 100 becomes 20 to 200, while
    // rows 20 to 150 go unchanged.
    mouse_range(10, 20, 100, 150);
    HeadlessMouseState s = service_state();
    EXPECT_EQ(s.x_min, 20);
    EXPECT_EQ(s.x_max, 200);
    EXPECT_EQ(s.y_min, 20);
    EXPECT_EQ(s.y_max, 150);
    // The pointer stood at (0, 0): the service moved it in and says so.
    EXPECT_TRUE(pointer_at(10, 20));

    struct Case {
        int16_t x, y, want_x, want_y;
    } moves[] = {{300, 190, 100, 150}, {0, 0, 10, 20}, {50, 100, 50, 100}, {101, 151, 100, 150}};
    // The clamping happens in service columns. Pixel 101 is sent as 202, cut to 200 and read back
    // as 100.
    for (const Case& c : moves) {
        SCOPED_TRACE(c.x);
        headless_mouse_move(c.x, c.y);
        EXPECT_TRUE(pointer_at(c.want_x, c.want_y));
    }
    // Placed outside the range by the program: clamped, and the queries follow the pointer.
    mouse_move(5, 199);
    EXPECT_TRUE(pointer_at(10, 150));
    s = service_state();
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.y, 150);
}

TEST_F(Mouse, ShapeDoublesTheHotSpotAndResetRestoresTheMode) {
    uint8_t masks[64];
    // 7 is odd, so the 64 products stay different even after wrapping at 256 (37 * 7 = 259 gives
    // 3), and a misplaced byte would show.
    for (int i = 0; i < 64; ++i) masks[i] = static_cast<uint8_t>(i * 7);
    mouse_shape(3, 4, masks);
    HeadlessMouseState s = service_state();
    EXPECT_EQ(s.hot_x, 6);
    EXPECT_EQ(s.hot_y, 4);
    EXPECT_EQ(std::memcmp(s.masks, masks, 64), 0);
    // A null shape is ignored: the count of 1 below belongs to the call before it.
    mouse_shape(1, 1, nullptr);
    EXPECT_EQ(headless_mouse_calls(0x09), 1u);

    // With the shape already changed, range and speed are now moved off their defaults too, so the
    // reset has each of them to restore.
    mouse_range(50, 50, 60, 60);
    mouse_speed(2, 2);
    mouse_reset();
    EXPECT_TRUE(service_defaults(service_state()));
}

TEST_F(Mouse, SpeedHalvesTheHorizontalCount) {
    struct Case {
        int16_t h, v;
        uint16_t ratio_x, ratio_y;
    } cases[] = {{16, 16, 8, 16}, {8, 8, 4, 8}, {1, 3, 0, 3}, {-2, 5, 0x7FFF, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        mouse_speed(c.h, c.v);
        HeadlessMouseState s = service_state();
        EXPECT_EQ(s.ratio_x, c.ratio_x);
        EXPECT_EQ(s.ratio_y, c.ratio_y);
    }
}

TEST_F(Mouse, ButtonsFollowTheEvents) {
    struct Step {
        int16_t button, pressed, left, right;
    } steps[] = {{0, 1, -1, 0}, {1, 1, -1, -1}, {0, 0, 0, -1}, {1, 0, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.button << (s.pressed ? " down" : " up"));
        headless_mouse_button(s.button, s.pressed);
        EXPECT_EQ(mouse_left(), s.left);
        EXPECT_EQ(mouse_right(), s.right);
    }
}

TEST_F(Mouse, EventsArriveAtServicePointsWhenDue) {
    headless_mouse_move(100, 50);
    EXPECT_EQ(state.mouse.raw_mouse_x, 0); // not before a service point
    EXPECT_EQ(mouse_x(), 100);

    platform::Machine& pc = platform::machine();
    uint64_t later = pc.now() + 5'000'000;
    pc.mouse.queue_position(400, 120, later);
    pc.mouse.queue_buttons(0x01, later);
    // This query is a service point as well, but both events are due 5 ms later, so the old
    // position and buttons stand.
    EXPECT_EQ(mouse_x(), 100);
    EXPECT_EQ(mouse_left(), 0);
    retrace_wait(1); // a wait lets the clock pass the moment
    EXPECT_EQ(state.mouse.raw_mouse_x, 400);
    EXPECT_EQ(state.mouse.mouse_buttons, 1);
    EXPECT_EQ(mouse_y(), 120);
}

TEST_F(Mouse, NoEventsAfterLibClose) {
    mouse_show();
    mouse_move(100, 50);
    lib_close();
    HeadlessMouseState s = service_state();
    // Mask and callback are both cleared, so the service has no way left to call into a library
    // that is closed.
    EXPECT_EQ(s.event_mask, 0);
    EXPECT_EQ(s.callback, 0u);
    EXPECT_EQ(s.visible, 0);
    EXPECT_EQ(state.mouse.mouse_visible, 0);

    headless_mouse_move(10, 10);
    headless_mouse_button(0, 1);
    // The last position the library stored stays readable after closing; the move to (10, 10)
    // never reaches it.
    EXPECT_TRUE(pointer_at(100, 50));
    EXPECT_EQ(mouse_left(), 0);

    // A second start finds the mouse again, and show shows (the library's view held).
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    // This works only because lib_close also set mouse_visible to 0. Had it stayed 1, mouse_show
    // would have taken the pointer as shown and called nothing.
    mouse_show();
    EXPECT_EQ(service_state().visible, -1);
    headless_mouse_button(0, 0);
    // Seeing this press shows that the second lib_init registered the callback again.
    headless_mouse_button(1, 1);
    EXPECT_EQ(mouse_right(), -1);
}

} // namespace korvex::test
