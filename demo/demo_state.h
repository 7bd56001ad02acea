// The demonstration's program-wide state.
#pragma once

#include <cstdint>

namespace demo {

struct DemoState {
    int16_t ship_x = 160, ship_y = 180;
    int16_t turret_x = 160, turret_y = 50;
    int16_t pattern = 0;
    int16_t laser_mode = 0; // 0 long laser, -1 joint laser
    int16_t text_colour = 0;
    int16_t fire_armed = 0;
    int16_t space_armed = 0;
};

extern DemoState game;

// The nine sprites cut from the sheet, each in a buffer far larger than a 16x16 block.
constexpr int SPRITE_COUNT = 9;
constexpr int SPRITE_BUFFER_WORDS = 1161;
extern uint8_t* sprites[SPRITE_COUNT];
extern uint8_t palette_buffer[768];

// Start-up: tables, the library, the mode, the sheet, the help text and the keyboard
// handler. Ends the program with a message on failure.
void demo_startup();
// One frame of the loop; true when it ended with Esc held.
bool demo_frame();
// The frame up to the retrace wait: everything composed on layer 1.
void demo_compose();
// Called just before the frame's retrace wait (the scripted input of the next frame).
extern void (*before_retrace)();

// The text of the read-outs, as drawn.
const char* pattern_name(int16_t pattern, int16_t laser_mode);
// A number as its digits after one blank (the sign place of a non-negative number).
void format_number(char* out, int value);

} // namespace demo
