// The window's key events as the keyboard's bytes: repeat, focus loss and the window's own keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_keyboard.h"

namespace korvex::platform::sdl {
namespace {

// Scripted key steps go through a real KeyboardFeed, and what it would send to the program is
// compared with literal scancode bytes. Nothing sleeps: time is a number handed in with the step,
// so the due times come out exact. feed() builds a new KeyboardFeed per call, plays the steps in
// order and reads the output only at the end, so held keys carry over from step to step but not
// between scripts. Window actions are counted apart from the bytes, which lets a test show that a
// key did its window job and stayed hidden from the program.
struct Step {
    enum Kind { press, release, repeat, focus_lost } kind;
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    uint16_t mod = KMOD_NONE;
    uint64_t at_ms = 0; // 0: a second after the step before
};

// bytes and due_ms run in parallel: entry i of one belongs to entry i of the other, so a two-byte
// key such as Up adds its time twice.
struct Fed {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> due_ms;
    int toggles = 0;
    int screenshots = 0;
};

Fed feed(std::initializer_list<Step> steps, bool screenshot_key = false) {
    KeyboardFeed keyboard;
    keyboard.set_screenshot_key(screenshot_key);
    Fed run;
    std::vector<TimedByte> out;
    uint64_t now_ms = 0;
    for (const Step& s : steps) {
        // Untimed steps fall at 1000, 2000, 3000 ms and so on. The gap is far above the minimum
        // hold, so those scripts never have a release put off.
        now_ms = s.at_ms ? s.at_ms : now_ms + 1000;
        uint64_t now = now_ms * 1'000'000;
        // Focus loss is no key event: the step's code and mod are ignored, and there is no action
        // to count.
        if (s.kind == Step::focus_lost) {
            keyboard.focus_lost(now, out);
            continue;
        }
        SDL_KeyboardEvent e{};
        // A repeat goes in as SDL reports it, as another key-down with the repeat flag set, so
        // only that flag tells it from a fresh press.
        e.type = s.kind == Step::release ? SDL_KEYUP : SDL_KEYDOWN;
        e.state = s.kind == Step::release ? SDL_RELEASED : SDL_PRESSED;
        e.repeat = s.kind == Step::repeat;
        e.keysym.scancode = s.code;
        // The modifiers come from the step alone and are not worked out from earlier presses. A
        // script for Alt+Enter must put KMOD_LALT on the Enter step as well as pressing Alt.
        e.keysym.mod = s.mod;
        KeyboardFeed::Action action = keyboard.key_event(e, now, out);
        run.toggles += action == KeyboardFeed::Action::toggle_fullscreen;
        run.screenshots += action == KeyboardFeed::Action::screenshot;
    }
    for (const TimedByte& b : out) {
        run.bytes.push_back(b.byte);
        // The division drops the fraction: a byte due at 1028.5 ms is listed as 1028.
        run.due_ms.push_back(b.due_ns / 1'000'000);
    }
    return run;
}

using B = std::vector<uint8_t>;
constexpr auto P = Step::press;
constexpr auto R = Step::release;
constexpr auto REPEAT = Step::repeat;
constexpr auto LOST = Step::focus_lost;

TEST(KeyboardFeed, HostRepeatIsDropped) {
    Fed r = feed({{P, SDL_SCANCODE_A},
                  {REPEAT, SDL_SCANCODE_A},
                  {REPEAT, SDL_SCANCODE_A},
                  {R, SDL_SCANCODE_A}});
    EXPECT_EQ(r.bytes, (B{0x1E, 0x9E}));
}

TEST(KeyboardFeed, LosingTheFocusReleasesEveryHeldKey) {
    Fed r = feed({{P, SDL_SCANCODE_LCTRL},
                  {P, SDL_SCANCODE_UP},
                  {P, SDL_SCANCODE_A},
                  {R, SDL_SCANCODE_A},
                  {LOST},
                  {R, SDL_SCANCODE_UP},
                  {R, SDL_SCANCODE_LCTRL}});
    // Breaks for Up (with its prefix), then the modifier, once; the late key-ups send nothing.
    EXPECT_EQ(r.bytes, (B{0x1D, 0xE0, 0x48, 0x1E, 0x9E, 0xE0, 0xC8, 0x9D}));
    // Pressed again after focus comes back, keys work as before.
    Fed again = feed({{P, SDL_SCANCODE_UP}, {LOST}, {P, SDL_SCANCODE_UP}, {R, SDL_SCANCODE_UP}});
    // Focus loss supplies the first E0 C8 and also forgets the key, so the second press sends a
    // full make code again.
    EXPECT_EQ(again.bytes, (B{0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x48, 0xE0, 0xC8}));
}

TEST(KeyboardFeed, WindowKeysAreKeptFromTheProgram) {
    struct Case {
        const char* name;
        // The list's backing array lives as long as the Case only because the table is
        // brace-initialised in place. Copied into a longer-lived container, steps would dangle.
        std::initializer_list<Step> steps;
        B bytes;
        int toggles;
    };
    // Whether a release is kept back follows from what became of its press, not from the modifiers
    // at the release. Enter pressed before Alt still sends 9C with Alt down, and an Enter taken by
    // the window sends nothing even once Alt is up.
    const Case cases[] = {
        {"F11", {{P, SDL_SCANCODE_F11}, {R, SDL_SCANCODE_F11}}, {}, 1},
        {"Alt+Enter: Alt reaches the program, Enter does not",
         {{P, SDL_SCANCODE_LALT, KMOD_LALT},
          {P, SDL_SCANCODE_RETURN, KMOD_LALT},
          {R, SDL_SCANCODE_RETURN, KMOD_LALT},
          {R, SDL_SCANCODE_LALT}},
         {0x38, 0xB8},
         1},
        {"Alt+keypad Enter",
         {{P, SDL_SCANCODE_RALT, KMOD_RALT},
          {P, SDL_SCANCODE_KP_ENTER, KMOD_RALT},
          {R, SDL_SCANCODE_KP_ENTER},
          {R, SDL_SCANCODE_RALT}},
         {0xE0, 0x38, 0xE0, 0xB8},
         1},
        {"Enter held before Alt is the program's, and so is its release",
         {{P, SDL_SCANCODE_RETURN},
          {P, SDL_SCANCODE_LALT, KMOD_LALT},
          {R, SDL_SCANCODE_RETURN, KMOD_LALT},
          {R, SDL_SCANCODE_LALT}},
         {0x1C, 0x38, 0x9C, 0xB8},
         0},
        {"Enter without Alt",
         {{P, SDL_SCANCODE_RETURN}, {R, SDL_SCANCODE_RETURN}},
         {0x1C, 0x9C},
         0},
        {"Alt released before Enter: the kept Enter's release stays kept",
         {{P, SDL_SCANCODE_LALT, KMOD_LALT},
          {P, SDL_SCANCODE_RETURN, KMOD_LALT},
          {R, SDL_SCANCODE_LALT},
          {R, SDL_SCANCODE_RETURN}},
         {0x38, 0xB8},
         1},
        {"Pause: one burst on press, nothing held",
         {{P, SDL_SCANCODE_PAUSE}, {R, SDL_SCANCODE_PAUSE}, {LOST}},
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5},
         0},
        {"Ctrl+Pause is Break",
         {{P, SDL_SCANCODE_RCTRL, KMOD_RCTRL}, {P, SDL_SCANCODE_PAUSE, KMOD_RCTRL}},
         {0xE0, 0x1D, 0xE0, 0x46, 0xE0, 0xC6},
         0},
        {"a release with no press (pressed before the window had focus)",
         {{R, SDL_SCANCODE_A}},
         {},
         0},
    };
    for (const Case& c : cases) {
        Fed r = feed(c.steps);
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        EXPECT_EQ(r.toggles, c.toggles) << c.name;
    }
}

// F12 is the window's while the program has a screenshot saver, and an ordinary key otherwise.
TEST(KeyboardFeed, F12IsTheScreenshotKeyOnlyWithASaver) {
    struct Case {
        const char* name;
        bool saver;
        std::initializer_list<Step> steps;
        B bytes;
        int screenshots;
    };
    // In the second press Shift is only in the mod field and is never pressed as a key, so the
    // empty byte list shows that F12 stays hidden with Shift held too.
    const Case cases[] = {
        {"with a saver: one per press, the key kept",
         true,
         {{P, SDL_SCANCODE_F12},
          {R, SDL_SCANCODE_F12},
          {P, SDL_SCANCODE_F12, KMOD_LSHIFT},
          {R, SDL_SCANCODE_F12}},
         {},
         2},
        {"host repeat makes no more shots",
         true,
         {{P, SDL_SCANCODE_F12}, {REPEAT, SDL_SCANCODE_F12}, {R, SDL_SCANCODE_F12}},
         {},
         1},
        {"without a saver F12 is the program's",
         false,
         {{P, SDL_SCANCODE_F12}, {R, SDL_SCANCODE_F12}},
         {0x58, 0xD8},
         0},
    };
    for (const Case& c : cases) {
        Fed r = feed(c.steps, c.saver);
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        EXPECT_EQ(r.screenshots, c.screenshots) << c.name;
    }
}

// A tap shorter than the minimum hold keeps its press visible for that long; later bytes keep
// their order behind it; holds that are long enough keep their own times.
TEST(KeyboardFeed, ShortTapsAreHeldLongEnoughToBeSeen) {
    // Rounded down just as feed() rounds due times. The two agree because the presses below fall
    // on whole milliseconds.
    constexpr uint64_t HOLD_MS = KeyboardFeed::MIN_HOLD_NS / 1'000'000; // 28 (28.5 ms)
    Fed tap = feed({{P, SDL_SCANCODE_ESCAPE, KMOD_NONE, 1000},
                    {R, SDL_SCANCODE_ESCAPE, KMOD_NONE, 1001},
                    {P, SDL_SCANCODE_UP, KMOD_NONE, 1002},
                    {R, SDL_SCANCODE_UP, KMOD_NONE, 1200}});
    EXPECT_EQ(tap.bytes, (B{0x01, 0x81, 0xE0, 0x48, 0xE0, 0xC8}));
    // Escape goes down at 1000, so its release at 1001 waits until 1028.5. Up, pressed at 1002,
    // may not overtake it and gets the same time for both its bytes. Its release at 1200 comes
    // long after the hold has run out and keeps its own time.
    EXPECT_EQ(tap.due_ms, (std::vector<uint64_t>{1000, 1000 + HOLD_MS, 1000 + HOLD_MS,
                                                 1000 + HOLD_MS, 1200, 1200}));
    // Focus lost right after a press: the release is held back the same way.
    Fed lost = feed({{P, SDL_SCANCODE_A, KMOD_NONE, 500}, {LOST, SDL_SCANCODE_UNKNOWN, 0, 505}});
    EXPECT_EQ(lost.due_ms, (std::vector<uint64_t>{500, 500 + HOLD_MS}));
}

} // namespace
} // namespace korvex::platform::sdl
