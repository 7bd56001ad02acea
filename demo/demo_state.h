// The demonstration's program-wide state.
#pragma once

#include <cstdint>

namespace demo {

struct DemoState {
    int16_t ship_x = 160, ship_y = 180;
    int16_t turret_x = 160, turret_y = 50;
    int16_t pattern = 0;
    int16_t laser_mode = 0;
    int16_t text_colour = 0;
    int16_t fire_armed = 0;
    int16_t space_armed = 0;
};

extern DemoState game;

// Start-up: the library, the mode and the keyboard handler. Ends the program on failure.
void demo_startup();
// One frame of the loop; true when it ended with Esc held.
bool demo_frame();
// Called just before the frame's retrace wait (the scripted input of the next frame).
extern void (*before_retrace)();

} // namespace demo
