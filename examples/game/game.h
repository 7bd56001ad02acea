/* What the parts of Starfall share: layers, sound slots, sprites and the controls of a frame. */
#ifndef STARFALL_GAME_H
#define STARFALL_GAME_H

#include <stdint.h>

#include <korvex/korvex.h>

enum Layers { SCREEN = 0, WORK = 1, SKY_LAYER = 2, TITLE_LAYER = 3, SCRATCH = 4, LAYERS = 4 };

/* Sound slots, one per sound of the datafile; voice 1 plays the tune, 2 to 8 the effects. */
enum Sounds {
    SOUND_CATCH = 1,
    SOUND_SHOOT,
    SOUND_BOOM,
    SOUND_HURT,
    SOUND_LIFE,
    SOUND_OVER,
    SOUND_TUNE,
    SOUNDS = SOUND_TUNE
};

typedef struct Sprites {
    uint8_t *ship, *star, *rock, *heart, *shot;
} Sprites;

/* One frame's controls from the keyboard, the mouse and the first game controller. */
typedef struct Controls {
    int left, right; /* held */
    int aim_x;       /* where the pointer asks the ship to go, or -1 */
    int fire;        /* fire pressed in this frame */
    int confirm;     /* Enter, Space, a click or a button pressed in this frame */
    int up, down;    /* pressed in this frame (the name entry's letters) */
    int letter;      /* the letter key pressed in this frame, 'A'..'Z', or 0 */
    int back;        /* Backspace pressed in this frame */
} Controls;

extern Sprites sprites;

/* Plays a sound effect on the next effect voice (nothing without a sound card). */
void effect(int sound);

#endif
