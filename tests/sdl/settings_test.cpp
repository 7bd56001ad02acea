// The window's settings from the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_settings.h"

namespace korvex::platform::sdl {
namespace {

// The environment belongs to the whole process, so the three variables are cleared on both sides
// of a test: what the calling shell had set must not reach it, nor its values the next test.
class WindowSettings : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        unsetenv("KORVEX_ASPECT");
        unsetenv("KORVEX_SCALE");
        unsetenv("KORVEX_FULLSCREEN");
    }
};

TEST_F(WindowSettings, DefaultsAndGoodValues) {
    DisplaySettings d = display_settings_from_environment();
    EXPECT_EQ(d.aspect, Aspect::monitor_4_3);
    EXPECT_EQ(d.scale, 3);
    EXPECT_FALSE(d.fullscreen);

    setenv("KORVEX_ASPECT", "square", 1);
    setenv("KORVEX_SCALE", "16", 1);
    setenv("KORVEX_FULLSCREEN", "1", 1);
    d = display_settings_from_environment();
    EXPECT_EQ(d.aspect, Aspect::square);
    EXPECT_EQ(d.scale, 16);
    EXPECT_TRUE(d.fullscreen);

    setenv("KORVEX_ASPECT", "4:3", 1);
    setenv("KORVEX_SCALE", "1", 1);
    setenv("KORVEX_FULLSCREEN", "0", 1);
    d = display_settings_from_environment();
    EXPECT_EQ(d.aspect, Aspect::monitor_4_3);
    EXPECT_EQ(d.scale, 1);
    EXPECT_FALSE(d.fullscreen);
}

TEST_F(WindowSettings, BadValuesEndTheProgramWithOneLine) {
    struct Case {
        const char *name, *value;
    };
    // An empty value is refused, not taken as unset. 0 and 17 lie just outside the scales 1 to 16
    // that pass above.
    for (Case c : {Case{"KORVEX_ASPECT", "16:9"},
                   {"KORVEX_ASPECT", ""},
                   {"KORVEX_SCALE", "0"},
                   {"KORVEX_SCALE", "17"},
                   {"KORVEX_SCALE", "3x"},
                   {"KORVEX_SCALE", "-2"},
                   {"KORVEX_SCALE", "03"},
                   {"KORVEX_FULLSCREEN", "yes"}}) {
        setenv(c.name, c.value, 1);
        // The call ends the process, so EXPECT_EXIT runs it in a child. The value goes into a
        // regular expression as it stands: a new case with special characters would need escaping.
        EXPECT_EXIT(display_settings_from_environment(), ::testing::ExitedWithCode(2),
                    std::string("^korvex: ") + c.name + "=\"" + c.value + "\" is not valid")
            << c.name << "=" << c.value;
        // Otherwise the bad aspect would still be set during the scale cases and could be the one
        // reported.
        unsetenv(c.name);
    }
}

} // namespace
} // namespace korvex::platform::sdl
