// The two forms of the expanded-memory window (aliased pages and copied pages) as a test
// parameter, so every suite that must hold on both runs on both under the same names:
//   INSTANTIATE_TEST_SUITE_P(Window, Suite, WINDOW_KINDS, window_kind_name);
// with fresh_window_machine(GetParam()) in the fixture's SetUp.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/devices/ems.h"
#include "support/fixture.h"

namespace korvex::test {

using WindowKind = platform::Ems::WindowKind;

inline const auto WINDOW_KINDS = ::testing::Values(WindowKind::alias, WindowKind::copy);

inline std::string window_kind_name(const ::testing::TestParamInfo<WindowKind>& info) {
    return info.param == WindowKind::alias ? "alias" : "copy";
}

// A fresh machine whose expanded-memory window takes the given form.
inline void fresh_window_machine(WindowKind kind) {
    platform::MachineConfig config;
    config.ems_window = kind;
    fresh_machine(config);
}

} // namespace korvex::test
