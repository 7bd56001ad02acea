// KORVEX_HEADLESS_SECONDS: the headless clock's bound ends the program with status 0 at exactly
// that moment, however the clock gets there.
#include <gtest/gtest.h>

#include <functional>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "support/fixture.h"

namespace korvex::test {

namespace {

constexpr uint64_t SECOND = 1'000'000'000;

// The setting has to be in the configuration before the machine is made from it. ASSERT_TRUE
// returns from the enclosing function on failure, which is why this one returns void.
void bounded_machine(const char* seconds) {
    platform::MachineConfig config;
    ASSERT_TRUE(config.settings.set("KORVEX_HEADLESS_SECONDS", seconds));
    fresh_machine(config);
}

} // namespace

TEST(HeadlessSeconds, TheBoundEndsTheProgramWithStatusZero) {
    // The threadsafe style runs the test program anew for each child instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> pass_time; // from just before the bound
    } cases[] = {
        {"time_advance", [] { headless_time_advance(1); }},
        {"retrace waits",
         [] {
             for (;;) retrace_wait(1);
         }},
        {"polling without input",
         [] {
             // Polling with no input left ends with status 3 in headless_clock_test.cpp. Here the
             // bound is 1 ns away and has to win with status 0.
             keyboard_install();
             for (;;) (void)key_down(KVX_KEY_ESC);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exit status tells the outcomes apart: 9 if the clock is not at 1,999,999,999 ns
        // before the last step, 8 if passing time returned, and 0 for the bound itself.
        EXPECT_EXIT(
            {
                bounded_machine("2");
                headless_time_advance(2 * SECOND - 1);
                // Still running just before the bound.
                if (headless_time_ns() != 2 * SECOND - 1) std::_Exit(9);
                c.pass_time();
                std::_Exit(8);
            },
            ::testing::ExitedWithCode(0),
            "KORVEX_HEADLESS_SECONDS=2: that many virtual seconds have passed; the program is "
            "ended");
    }
}

TEST(HeadlessSeconds, WithoutTheSettingTimeGoesOn) {
    fresh_machine();
    headless_time_advance(3600 * SECOND);
    EXPECT_EQ(headless_time_ns(), 3600 * SECOND);
}

TEST(HeadlessSeconds, BadValuesAreRefused) {
    for (const char* bad : {"0", "-1", "1.5", "4000001", "soon"}) {
        platform::Settings s;
        EXPECT_FALSE(s.set("KORVEX_HEADLESS_SECONDS", bad)) << bad;
        // A refused value must also leave the setting as not given, so each value gets fresh
        // settings.
        EXPECT_FALSE(s.given("KORVEX_HEADLESS_SECONDS"));
    }
}

} // namespace korvex::test
