// The settings table: values taken or refused, defaults, the README's table, the window's
// settings, and the machine made from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/host/process.h"
#include "platform/machine.h"
#include "platform/settings.h"

namespace korvex::platform {

namespace {

// Sets one variable for a scope. The destructor passes a null value for the same name and puts no
// earlier value back. Only the pointer to the name is kept, so that string must outlive the
// object.
struct Env {
    const char* name;
    explicit Env(const char* n, const char* value) : name(n) { host::environment_set(n, value); }
    ~Env() { host::environment_set(name, nullptr); }
};

} // namespace

// The cases sit at the edges of each range: 32767 pages pass and 40000 do not, scale 16 passes
// while 0 and 17 do not. "03" is refused although it would read as 3, and the escape byte in the
// mouse value comes out as a question mark in the message.
TEST(Settings, ValuesAreTakenOrRefusedWithOneLine) {
    struct Case {
        const char* name;
        const char* value;
        // Searched for as a part of the message, so an entry may hold the whole line or a piece of
        // it. The KORVEX_PLATFORM entry stops after "using " because the name that follows depends
        // on the build.
        const char* problem; // "" when the value is taken
    } cases[] = {
        {"KORVEX_EMS", "off", ""},
        {"KORVEX_EMS", "yes", "KORVEX_EMS=\"yes\" is not valid: expected on or off; using on\n"},
        {"KORVEX_EMS_PAGES", "7", ""},
        {"KORVEX_EMS_PAGES", "32767", ""},
        {"KORVEX_EMS_PAGES", "40000", "expected a whole number from 0 to 32767; using 2048"},
        {"KORVEX_EMS_PAGES", "12x", "expected a whole number from 0 to 32767"},
        {"KORVEX_EMS_PAGES", "", "KORVEX_EMS_PAGES=\"\" is not valid"},
        {"KORVEX_EMS_PAGES", "-1", "is not valid"},
        {"KORVEX_BASE_MEMORY", "1e6", "expected a whole number from 0 to 2147483647"},
        {"KORVEX_BASE_MEMORY", "99999999999999999999", "is not valid"},
        {"KORVEX_PLATFORM", "x11", "expected win32, sdl, headless or web; using "},
        {"KORVEX_EMS_WINDOW", "alias", ""},
        {"KORVEX_ASPECT", "16:9", "expected 4:3 or square"},
        {"KORVEX_ASPECT", "", "is not valid"},
        {"KORVEX_SCALE", "16", ""},
        {"KORVEX_SCALE", "0", "expected a whole number from 1 to 16; using 3"},
        {"KORVEX_SCALE", "17", "is not valid"},
        {"KORVEX_SCALE", "03", "is not valid"},
        {"KORVEX_FULLSCREEN", "yes", "expected 0 or 1"},
        {"KORVEX_MOUSE", "on\x1b[2J", "KORVEX_MOUSE=\"on?[2J\" is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // An empty value removes the variable on Windows: nothing is there to refuse.
        if (*c.value == '\0' && !host::environment_keeps_empty_values()) continue;
        // Must be set before the settings are read, and goes at the end of the pass. A refused
        // value left behind would add its problem to the next case and break the check for an
        // empty text.
        Env env(c.name, c.value);
        Settings s = Settings::from_environment();
        if (*c.problem == '\0') {
            EXPECT_EQ(s.problems(), "");
            EXPECT_EQ(s.text(c.name), c.value);
            EXPECT_TRUE(s.given(c.name));
        } else {
            EXPECT_NE(s.problems().find(c.problem), std::string::npos) << s.problems();
            // A refused value counts as not given: KORVEX_SCALE=0 reads back as the table's
            // fallback, 3.
            EXPECT_EQ(s.text(c.name), setting_find(c.name)->fallback);
            EXPECT_FALSE(s.given(c.name));
        }
    }
}

// A refused backend names the one the build uses instead (win32 on Windows), not the table's.
TEST(Settings, ABadBackendNamesTheBuildsDefault) {
    Env env("KORVEX_PLATFORM", "x11");
    std::string problems = Settings::from_environment().problems();
    // The first entry of the backend table is the build's default. The newline in the search makes
    // the name end the line, so a longer name that begins the same way cannot match.
    EXPECT_NE(problems.find(std::string("; using ") + backend_table().front().name + "\n"),
              std::string::npos)
        << problems;
    EXPECT_NE(
        settings_help_text().find(std::string("(default ") + backend_table().front().name + ")"),
        std::string::npos);
}

TEST(Settings, MachineAndWindowReadTheirValues) {
    Env a("KORVEX_EMS", "off"), b("KORVEX_EMS_PAGES", "7"), c("KORVEX_BASE_MEMORY", "65536"),
        d("KORVEX_PLATFORM", "headless"), e("KORVEX_EMS_WINDOW", "alias"), f("KORVEX_MOUSE", "off");
    // Each text arrives in its own type: "off" as false, "65536" as a number, "alias" as an
    // enumerator.
    MachineConfig config = config_from_environment();
    EXPECT_FALSE(config.ems_present);
    EXPECT_EQ(config.ems_pages, 7);
    EXPECT_EQ(config.base_memory, 65536u);
    EXPECT_EQ(config.platform, "headless");
    EXPECT_EQ(config.ems_window, Ems::WindowKind::alias);
    EXPECT_FALSE(config.mouse_present);

    // The variables above are still set here, KORVEX_PLATFORM=headless among them, so the empty
    // platform below also shows that a default-constructed Settings does not read the environment.
    Settings defaults;
    EXPECT_EQ(config_from_settings(defaults).platform, "") << "unset: the build's default";
    EXPECT_EQ(defaults.number("KORVEX_SCALE"), 3u);
    EXPECT_FALSE(defaults.on("KORVEX_FULLSCREEN"));
    EXPECT_EQ(defaults.text("KORVEX_ASPECT"), "4:3");
}

TEST(Settings, ABadSettingLeavesTheMachineRunning) {
    MachineConfig config;
    // 99 is over the limit of 16. The refusal is returned as false and also stays in the settings,
    // which carry it into the machine.
    EXPECT_FALSE(config.settings.set("KORVEX_SCALE", "99"));
    // Written straight into the field, past the check in the settings table, so that the reset
    // itself has to turn the name down.
    config.platform = "no-such-backend";
    machine_reset(config);
    EXPECT_NE(machine().settings_problems().find("KORVEX_SCALE=\"99\" is not valid"),
              std::string::npos);
    EXPECT_NE(machine().settings_problems().find(
                  "KORVEX_PLATFORM=\"no-such-backend\" is not a backend of this build"),
              std::string::npos);
    EXPECT_STREQ(machine().backend().name(), backend_table().front().name);
    // The machine is shared by the whole process, so the test puts a default one back. Its
    // problems start empty and do not add to the old ones.
    machine_reset(MachineConfig{});
    EXPECT_EQ(machine().settings_problems(), "");
}

// The README's settings table is made from the table: each row stands there as it is, and the
// README lists no variable the table does not have.
TEST(Settings, TheReadmeShowsTheTable) {
    std::ifstream in(KORVEX_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    std::set<std::string> rows;
    for (const Setting& s : settings_table()) {
        std::string row = setting_markdown_row(s);
        // The newlines on both sides demand a complete line, so a row with extra text before or
        // after it counts as missing.
        EXPECT_NE(readme.find("\n" + row + "\n"), std::string::npos) << "missing row:\n" << row;
        rows.insert(s.name);
    }
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        // Looks only at lines that begin as table rows; a variable named in running text is passed
        // over.
        if (line.rfind("| `KORVEX_", 0) != 0) continue;
        // The name starts at offset 3, after the bar, the space and the backtick. For KORVEX_EMS
        // the closing backtick is at 13, and 13 - 3 gives its 10 characters.
        std::string name = line.substr(3, line.find('`', 3) - 3);
        EXPECT_TRUE(rows.count(name)) << name << " is in the README but not in the table";
    }
}

TEST(Settings, HelpNamesEveryVariable) {
    std::string help = settings_help_text();
    // The equals sign keeps a longer name from standing in for a shorter one: KORVEX_EMS_PAGES=
    // does not satisfy the search for KORVEX_EMS=.
    for (const Setting& s : settings_table())
        EXPECT_NE(help.find(std::string(s.name) + "="), std::string::npos) << s.name;
}

} // namespace korvex::platform
