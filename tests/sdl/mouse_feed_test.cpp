// The window's pointer as the mouse service's input: positions in service units, the two
// buttons, short clicks held long enough to be seen, focus loss.
#include <gtest/gtest.h>

#include <SDL_mouse.h>

#include <vector>

#include "platform/sdl/sdl_mouse.h"

namespace korvex::platform::sdl {
namespace {

// Pointer and button steps run through a fresh MouseFeed, and its output is turned into short text
// lines, so one comparison covers kind, values, order and due time. Times are given outright in
// milliseconds and passed on as nanoseconds, with no waiting. The feed remembers the last position
// and the held buttons between steps, which is what the duplicate and focus cases rely on.
constexpr uint64_t MS = 1'000'000;
constexpr uint64_t HOLD_MS = MouseFeed::MIN_HOLD_NS / MS; // 28 (28.5 ms)

struct Step {
    enum Kind { move, press, release, focus_lost } kind;
    // Button steps leave b unused, and focus loss uses neither; the tables still write zeros there
    // to reach at_ms.
    int a = 0, b = 0; // x and y, or the SDL button
    uint64_t at_ms = 0;
};

// One line per input: "p X Y @T" or "b BITS @T".
std::vector<std::string> feed(std::initializer_list<Step> steps) {
    MouseFeed mouse;
    std::vector<MouseInput> out;
    for (const Step& s : steps) {
        uint64_t now = s.at_ms * MS;
        switch (s.kind) {
        case Step::move: mouse.moved(s.a, s.b, now, out); break;
        case Step::press: mouse.button(s.a, true, now, out); break;
        case Step::release: mouse.button(s.a, false, now, out); break;
        case Step::focus_lost: mouse.focus_lost(now, out); break;
        }
    }
    std::vector<std::string> lines;
    for (const MouseInput& m : out) {
        // Whole milliseconds, rounded down: an input due at 128.5 ms ends in "@128".
        std::string at = " @" + std::to_string(m.due_ns / MS);
        // An input is either a position or a button state, so only the fields that match its kind
        // are printed.
        lines.push_back(m.is_position ? "p " + std::to_string(m.x) + " " + std::to_string(m.y) + at
                                      : "b " + std::to_string(m.buttons) + at);
    }
    return lines;
}

using L = std::vector<std::string>;
constexpr auto MOVE = Step::move;
constexpr auto P = Step::press;
constexpr auto R = Step::release;
constexpr auto LOST = Step::focus_lost;

TEST(MouseFeed, InputFollowsThePointerAndTheButtons) {
    struct Case {
        const char* name;
        std::initializer_list<Step> steps;
        L expected;
    };
    // The due time of a release held back behind a press at 100: " @128".
    const std::string late = " @" + std::to_string(100 + HOLD_MS);
    // In the click that lasts no time, press and release both come at 100, so the release moves to
    // 128.5 and the move from 101 queues behind it with x doubled from 5 to 10. A button step that
    // leaves the held set as it was adds no line: the second press at 210, or the release at 500
    // after focus loss has already let go.
    const Case cases[] = {
        {"positions in service units, x doubled; the same pixel again is dropped",
         {{MOVE, 0, 0, 10}, {MOVE, 319, 199, 20}, {MOVE, 319, 199, 30}, {MOVE, 160, 100, 40}},
         {"p 0 0 @10", "p 638 199 @20", "p 320 100 @40"}},
        {"left is bit 0, right bit 1; both held together",
         {{P, SDL_BUTTON_LEFT, 0, 100},
          {P, SDL_BUTTON_RIGHT, 0, 200},
          {R, SDL_BUTTON_LEFT, 0, 300},
          {R, SDL_BUTTON_RIGHT, 0, 400}},
         {"b 1 @100", "b 3 @200", "b 2 @300", "b 0 @400"}},
        {"the middle and other buttons do not exist for the service",
         {{P, SDL_BUTTON_MIDDLE, 0, 100},
          {P, SDL_BUTTON_X1, 0, 110},
          {R, SDL_BUTTON_MIDDLE, 0, 200}},
         {}},
        {"a release without its press, a press twice",
         {{R, SDL_BUTTON_LEFT, 0, 100}, {P, SDL_BUTTON_LEFT, 0, 200}, {P, SDL_BUTTON_LEFT, 0, 210}},
         {"b 1 @200"}},
        {"a click that lasts no time is held; what follows waits behind it",
         {{P, SDL_BUTTON_LEFT, 0, 100}, {R, SDL_BUTTON_LEFT, 0, 100}, {MOVE, 5, 6, 101}},
         {"b 1 @100", "b 0" + late, "p 10 6" + late}},
        {"losing the focus releases what is held, after the minimum hold",
         {{P, SDL_BUTTON_RIGHT, 0, 100}, {LOST, 0, 0, 101}, {R, SDL_BUTTON_RIGHT, 0, 500}},
         {"b 2 @100", "b 0" + late}},
        {"losing the focus with nothing held sends nothing", {{LOST, 0, 0, 100}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(feed(c.steps), c.expected) << c.name;
}

} // namespace
} // namespace korvex::platform::sdl
