// One frame: the background onto the work layer, the pattern line, the controls, the angles,
// the emitters and bullets, the aiming line, turret and ship; then one retrace and the work
// layer to the screen.
#include <string>

#include "demo/aim.h"
#include "demo/bullets.h"
#include "demo/demo_state.h"
#include "korvex/korvex.h"

namespace demo {

void (*before_retrace)() = nullptr;

namespace {

constexpr int16_t STEP = 4;
constexpr int16_t MAX_X = 304, MAX_Y = 184;

void print(const std::string& text, int16_t x, int16_t y) {
    text_print(1, text.c_str(), x, y, game.text_colour, STYLE_KEEP);
}

std::string number(int value) {
    char digits[8];
    format_number(digits, value);
    return digits;
}

void move_ship() {
    if (key_down(KVX_KEY_UP)) game.ship_y -= STEP;
    if (key_down(KVX_KEY_DOWN)) game.ship_y += STEP;
    if (key_down(KVX_KEY_LEFT)) game.ship_x -= STEP;
    if (key_down(KVX_KEY_RIGHT)) game.ship_x += STEP;
    if (game.ship_x <= 0) game.ship_x = 0;
    if (game.ship_y <= 0) game.ship_y = 0;
    if (game.ship_x >= MAX_X) game.ship_x = MAX_X;
    if (game.ship_y >= MAX_Y) game.ship_y = MAX_Y;
}

// Keys 1-9 and 0 (consecutive scan codes): the highest held code wins.
void choose_pattern() {
    for (int16_t code = KVX_KEY_1; code <= KVX_KEY_0; ++code)
        if (key_down(code)) game.pattern = static_cast<int16_t>(code - KVX_KEY_1);
}

void switch_laser_style() {
    if (!key_down(KVX_KEY_SPACE)) {
        game.space_armed = -1;
    } else if (game.space_armed == -1) {
        game.space_armed = 0;
        game.laser_mode = static_cast<int16_t>(~game.laser_mode);
    }
}

// Ctrl or the left button, once per press.
void fire() {
    int16_t down = static_cast<int16_t>(key_down(KVX_KEY_CTRL) | mouse_left());
    if (down == 0) {
        game.fire_armed = 1;
    } else if (game.fire_armed != 0) {
        game.fire_armed = 0;
        emitter_start(game.pattern);
    }
}

void draw_aiming_line(int16_t aim) {
    int16_t x1 = static_cast<int16_t>(game.turret_x + 7),
            y1 = static_cast<int16_t>(game.turret_y + 7);
    int16_t x2 = round_half_even(static_cast<float>(x1) + dir_x[aim] * 50.0f);
    int16_t y2 = round_half_even(static_cast<float>(y1) + dir_y[aim] * 50.0f);
    line_draw(1, x1, y1, x2, y2, 1);
}

} // namespace

void demo_compose() {
    layer_copy(2, 1);
    print(number(game.pattern + 1) + pattern_name(game.pattern, game.laser_mode), 10, 48);
    move_ship();
    choose_pattern();
    switch_laser_style();
    fire();
    int16_t aim = aim_angle(game.turret_x, game.turret_y, game.ship_x, game.ship_y);
    int16_t raw = angle_of(game.turret_x, game.turret_y, game.ship_x, game.ship_y);
    print("sprite :" + number(raw), 10, 56);
    print(" angle :" + number(aim), 10, 64);
    emitters_update();
    bullets_update();
    draw_aiming_line(aim);
    sprite_put(1, game.turret_x, game.turret_y, sprites[0]);
    sprite_put(1, game.ship_x, game.ship_y, sprites[1]);
}

bool demo_frame() {
    demo_compose();
    if (before_retrace) before_retrace();
    retrace_wait(1);
    layer_copy(1, 0);
    return key_down(KVX_KEY_ESC) == -1;
}

} // namespace demo
