// Drawing fields of the library state: solid mode, then the clip box directly behind it, the
// flood fill's work area and the collision mode. The rotation table is read-only data
// (COS_TABLE, lib/draw/cos_table.cpp), so it lives beside the record rather than in it.
#pragma once

#include <cstdint>

namespace korvex {

// One pending run of the flood fill: row y, columns x1 to x2, already painted.
struct FillRun {
    int16_t y;
    int16_t x1;
    int16_t x2;
};

// Runs that are pending at once can never exceed the runs that fit in a layer: runs of one row
// are separated by at least one other pixel, so 160 a row, 200 rows.
constexpr int FILL_STACK_SIZE = 160 * 200;

struct DrawState {
    int16_t solid_mode = 0; // 1: colour 0 of a sprite block is drawn like any other colour
    int16_t clip_x1 = 0;
    int16_t clip_x2 = 319;
    int16_t clip_y1 = 0;
    int16_t clip_y2 = 199;
    uint8_t collision_mode = 0; // 0: sprite_collide compares rectangles only, else pixels
    FillRun fill_stack[FILL_STACK_SIZE] = {}; // area_fill's work area; nothing is allocated
};

} // namespace korvex
