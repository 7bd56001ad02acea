// Every test starts on a fresh headless machine with the default settings and the library
// state as at load, whatever the environment says.
#pragma once

#include <gtest/gtest.h>

#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace korvex::test {

inline void fresh_machine(platform::MachineConfig config = {}) {
    config.platform = "headless";
    platform::machine_reset(config);
    state_reset();
}

class Korvex : public ::testing::Test {
  protected:
    void SetUp() override { fresh_machine(); }
};

} // namespace korvex::test
