// Settings from the environment: good values taken, bad ones one clear line and status 2.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine.h"

namespace korvex::platform {

namespace {

struct Env {
    const char* name;
    explicit Env(const char* n, const char* value) : name(n) { setenv(n, value, 1); }
    ~Env() { unsetenv(name); }
};

} // namespace

TEST(Settings, GoodValues) {
    Env a("KORVEX_EMS", "off"), b("KORVEX_EMS_PAGES", "7"), c("KORVEX_BASE_MEMORY", "65536"),
        d("KORVEX_PLATFORM", "headless"), e("KORVEX_EMS_WINDOW", "copy");
    MachineConfig config = config_from_environment();
    EXPECT_FALSE(config.ems_present);
    EXPECT_EQ(config.ems_pages, 7);
    EXPECT_EQ(config.base_memory, 65536u);
    EXPECT_EQ(config.platform, "headless");
    EXPECT_EQ(config.ems_window, Ems::WindowKind::copy);
}

TEST(Settings, BadValuesEndTheProgramWithOneLine) {
    struct Case {
        const char* name;
        const char* value;
        const char* says;
    } cases[] = {
        {"KORVEX_EMS", "yes", "KORVEX_EMS=\"yes\" is not valid: expected on or off"},
        {"KORVEX_EMS_PAGES", "12x", "expected a page count from 0 to 32767"},
        {"KORVEX_EMS_PAGES", "40000", "expected a page count from 0 to 32767"},
        {"KORVEX_EMS_PAGES", "", "expected a page count"},
        {"KORVEX_EMS_PAGES", "-1", "expected a page count"},
        {"KORVEX_BASE_MEMORY", "1e6", "expected a byte count"},
        {"KORVEX_PLATFORM", "x11", "expected sdl or headless"},
    };
    for (const Case& c : cases) {
        Env env(c.name, c.value);
        EXPECT_EXIT(config_from_environment(), ::testing::ExitedWithCode(2), c.says) << c.name;
    }
}

} // namespace korvex::platform
