// One demo frame composed on the work layer (everything but the retrace wait and the copy to
// the screen), with the pool full and a laser flying.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "demo_scene.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "lib/core/library_state.h"
#include "platform/machine.h"

namespace bench {

namespace {

demo::Bullet saved_bullets[demo::BULLET_COUNT];
demo::Emitter saved_emitters[demo::EMITTER_COUNT];
demo::TrailPoint saved_trail[demo::TRAIL_POINTS];
int16_t saved_laser_active, saved_laser_head;
demo::DemoState saved_game;

} // namespace

void demo_scene_prepare() {
    korvex::platform::MachineConfig config;
    config.platform = "headless";
    korvex::platform::machine_reset(config);
    korvex::state_reset();
    std::error_code failed;
    std::filesystem::current_path(KORVEX_DEMO_DIR, failed);
    if (failed) return;
    demo::demo_startup();
    demo::game.ship_x = 220, demo::game.ship_y = 180;

    // A laser, missiles, a 5-way volley and homing shots, grown for 40 frames.
    for (int16_t pattern : {9, 8, 2, 7, 5}) demo::emitter_start(pattern);
    for (int f = 0; f < 40; ++f) demo::demo_compose();
    // The rest of the pool: plain bullets standing at random places on the screen.
    std::mt19937 random(1);
    for (demo::Bullet& b : demo::bullets) {
        if (b.active || (demo::laser_active && &b == &demo::bullets[demo::laser_head])) continue;
        b = demo::Bullet{0, -1, 5, float(random() % 300), float(random() % 180), 0, 0, 0, 0, 0};
    }
    for (demo::Emitter& e : demo::emitters) e = demo::Emitter{};
    std::copy(std::begin(demo::bullets), std::end(demo::bullets), saved_bullets);
    std::copy(std::begin(demo::emitters), std::end(demo::emitters), saved_emitters);
    std::copy(std::begin(demo::trail), std::end(demo::trail), saved_trail);
    saved_laser_active = demo::laser_active;
    saved_laser_head = demo::laser_head;
    saved_game = demo::game;
}

void demo_scene_restore() {
    std::copy(std::begin(saved_bullets), std::end(saved_bullets), demo::bullets);
    std::copy(std::begin(saved_emitters), std::end(saved_emitters), demo::emitters);
    std::copy(std::begin(saved_trail), std::end(saved_trail), demo::trail);
    demo::laser_active = saved_laser_active;
    demo::laser_head = saved_laser_head;
    demo::game = saved_game;
}

void demo_scene_finish() {
    keyboard_remove();
    lib_close();
}

namespace {

void BM_demo_frame_compose(benchmark::State& s) {
    demo_scene_prepare();
    int live = 0;
    for (const demo::Bullet& b : demo::bullets) live += b.active != 0;
    for (auto _ : s) {
        demo_scene_restore();
        demo::demo_compose();
        benchmark::ClobberMemory();
    }
    s.counters["bullets"] = live;
    s.counters["laser"] = demo::laser_active;
    demo_scene_finish();
}
BENCHMARK(BM_demo_frame_compose)
    ->Name("demo_frame/full_pool/korvex")
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace bench
