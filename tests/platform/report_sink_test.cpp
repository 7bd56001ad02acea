// The library's own lines through the program's sink: a bad setting said once per machine
// made from the same settings, naming the program; not at all once the program reads the
// problems itself; stderr again with a null sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "korvex/machine_controls.h"
#include "platform/common/report.h"
#include "platform/host/process.h"
#include "platform/machine.h"

namespace korvex::platform {
namespace {

std::vector<std::string> lines;

void collect(const char* line, void* context) {
    EXPECT_EQ(context, &lines);
    lines.emplace_back(line);
}

TEST(ReportSink, ABadSettingIsSaidOnceNamingTheProgramAndNotWhenTheProgramAsks) {
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");
    korvex::host::environment_set("KORVEX_SCALE", "0");
    lines.clear();
    report_sink_set(collect, &lines);
    machine_reset(config_from_environment());
    machine_reset(config_from_environment()); // the same settings again: not said again
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("KORVEX_SCALE=\"0\" is not valid"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::string("read by ") + program_name()), std::string::npos)
        << lines[0];

    report("a line of %d words", 5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "a line of 5 words");

    // A program that reads the problems says them itself.
    korvex::host::environment_set("KORVEX_SCALE", "99");
    EXPECT_NE(settings_problems(), nullptr);
    machine_reset(config_from_environment());
    EXPECT_EQ(lines.size(), 2u);

    report_sink_set(nullptr, nullptr);
    testing::internal::CaptureStderr();
    report("back on stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "korvex: back on stderr\n");
    EXPECT_EQ(lines.size(), 2u);
    korvex::host::environment_set("KORVEX_SCALE", nullptr);
    machine_reset(config_from_environment());
}

} // namespace
} // namespace korvex::platform
