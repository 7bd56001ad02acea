// One frame of the demonstration: background onto the work layer, controls, the work layer to
// the screen right after a retrace.
#include "demo/demo_state.h"
#include "korvex/korvex.h"

namespace demo {

void (*before_retrace)() = nullptr;

namespace {

constexpr int16_t STEP = 4;
constexpr int16_t MAX_X = 304, MAX_Y = 184;

void move_ship() {
    if (key_down(KEY_UP)) game.ship_y -= STEP;
    if (key_down(KEY_DOWN)) game.ship_y += STEP;
    if (key_down(KEY_LEFT)) game.ship_x -= STEP;
    if (key_down(KEY_RIGHT)) game.ship_x += STEP;
    if (game.ship_x <= 0) game.ship_x = 0;
    if (game.ship_y <= 0) game.ship_y = 0;
    if (game.ship_x >= MAX_X) game.ship_x = MAX_X;
    if (game.ship_y >= MAX_Y) game.ship_y = MAX_Y;
}

// Keys 1-9 and 0 (scan codes 2-11): the highest held code wins.
void choose_pattern() {
    for (int16_t code = 2; code <= 11; ++code)
        if (key_down(code)) game.pattern = static_cast<int16_t>(code - 2);
}

void switch_laser_style() {
    if (!key_down(KEY_SPACE)) {
        game.space_armed = -1;
    } else if (game.space_armed == -1) {
        game.space_armed = 0;
        game.laser_mode = static_cast<int16_t>(~game.laser_mode);
    }
}

} // namespace

bool demo_frame() {
    layer_copy(2, 1);
    move_ship();
    choose_pattern();
    switch_laser_style();
    if (before_retrace) before_retrace();
    retrace_wait(1);
    layer_copy(1, 0);
    return key_down(KEY_ESC) == -1;
}

} // namespace demo
