/* A round of Starfall: the ship, the falling stars, rocks and hearts, shots and sparks. */
#ifndef STARFALL_PLAY_H
#define STARFALL_PLAY_H

#include <stdint.h>

#include "game.h"

enum { FALLING_MAX = 32, SHOTS_MAX = 6, SPARKS_MAX = 160, LABELS_MAX = 8 };
enum FallingKind { FALL_NONE, FALL_STAR, FALL_ROCK, FALL_HEART };

typedef struct Falling {
    int kind;
    int x, y, vx, vy; /* in sixteenths of a pixel */
    int angle, spin;  /* rocks turn as they fall */
} Falling;

typedef struct Spark {
    int life, x, y, vx, vy, colour; /* life in frames; position and speed in sixteenths */
} Spark;

typedef struct Label {
    int life, x, y;
    char text[24];
} Label;

typedef struct Play {
    uint32_t random;
    long frame;
    uint32_t score;
    int lives, combo, level;
    int ship_x;       /* the ship's left edge in pixels */
    int invulnerable; /* frames left blinking after a hit */
    int reload;       /* frames until the next shot */
    int ending;       /* frames left of the last explosion; the round ends at 1 */
    Falling falling[FALLING_MAX];
    int shot_x[SHOTS_MAX], shot_y[SHOTS_MAX], shot_live[SHOTS_MAX];
    Spark sparks[SPARKS_MAX];
    Label labels[LABELS_MAX];
} Play;

void play_start(Play* play, uint32_t seed);
/* One frame of play; 1 once the round is over. */
int play_frame(Play* play, const Controls* controls);
/* The round over the sky already on the layer, with the score in the current font. */
void play_draw(const Play* play, int16_t layer, uint32_t best);

#endif
