// The demonstration started headless from its own folder (where its sprite sheet lies), as at
// the first frame of the loop.
#pragma once

#include <filesystem>
#include <string>

#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "support/fixture.h"

namespace demo::test {

class Demo : public ::testing::Test {
  protected:
    void SetUp() override {
        korvex::test::fresh_machine();
        // The current folder belongs to the whole process, so it is noted before the change and
        // put back in TearDown; otherwise later tests would run from the demo's folder.
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVEX_DEMO_DIR);
        demo_startup();
        // The state is set after demo_startup so that these values are the ones the first frame
        // sees.
        game.ship_x = 160, game.ship_y = 180;
        game.turret_x = 160, game.turret_y = 50;
        // With both detectors unarmed, a key held from the start does nothing until a frame has
        // seen it up.
        game.pattern = 0, game.laser_mode = 0, game.fire_armed = 0, game.space_armed = 0;
        before_retrace = nullptr;
    }
    void TearDown() override {
        keyboard_remove();
        lib_close();
        std::filesystem::current_path(previous_dir_);
    }

    static void hold(uint8_t code, bool extended = false) { headless_key_press(code, extended); }
    static void let_go(uint8_t code, bool extended = false) {
        headless_key_release(code, extended);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) demo_frame();
    }
    static int running_emitters() {
        int n = 0;
        // The flag counts as set for a value other than 0, so it is compared instead of summed.
        for (const Emitter& e : emitters) n += e.active != 0;
        return n;
    }
    static int live_bullets() {
        int n = 0;
        for (const Bullet& b : bullets) n += b.active != 0;
        return n;
    }

  private:
    std::filesystem::path previous_dir_;
};

} // namespace demo::test
