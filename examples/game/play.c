/* A round of Starfall. Stars are worth 10 times the run of stars caught without missing one (up
 * to 5); shots fly through them. A rock shot down is worth 5, a rock that hits the ship costs a
 * life, a heart gives one back. Things fall faster and more often every 15 seconds. */
#include "play.h"

#include <stdio.h>
#include <string.h>

#include "colours.h"

/* The ship and the shots are placed in whole pixels; falling things and sparks count in sixteenths
   of a pixel, so they can move by fractions and are divided by 16 to collide or be drawn. */
#define SHIP_Y 176
#define SHIP_W 16
#define SHIP_SPEED 3
#define LIVES_START 3
#define LIVES_MAX 5
#define LEVEL_FRAMES 1050 /* 15 s at 70 frames a second */

/* Steps a linear congruential generator that wraps at 32 bits, and returns 0 to below - 1; below
   must not be 0. The low 8 bits are dropped because they repeat after short periods. The state
   lives in the round, so the same seed and controls replay the same round. */
static uint32_t next_random(Play* play, uint32_t below) {
    play->random = play->random * 1664525u + 1013904223u;
    return (play->random >> 8) % below;
}

/* The first two bytes of a sprite block, low byte first, hold the width times 8: 128 gives 16
   pixels. */
static int16_t block_width(const uint8_t* block) {
    return (int16_t)((block[0] | block[1] << 8) / 8);
}

static int16_t block_height(const uint8_t* block) {
    return (int16_t)(block[2] | block[3] << 8);
}

/* Whatever is neither star nor rock gets the heart, so callers skip FALL_NONE first. */
static const uint8_t* falling_block(int kind) {
    return kind == FALL_STAR ? sprites.star : kind == FALL_ROCK ? sprites.rock : sprites.heart;
}

void play_start(Play* play, uint32_t seed) {
    memset(play, 0, sizeof *play);
    play->random = seed;
    play->lives = LIVES_START;
    /* Matches the level play_frame works out for the first frames, so no level label appears at
       the start. */
    play->level = 1;
    play->ship_x = 160 - SHIP_W / 2;
}

/* Fills free slots until count is reached; when the slots run out, the remaining sparks are
   dropped. The colour must begin a run of 16 shades, since play_draw adds 0 to 15 to it. */
static void sparks_burst(Play* play, int x, int y, int count, int first_colour) {
    for (int i = 0; i < SPARKS_MAX && count > 0; ++i) {
        Spark* s = &play->sparks[i];
        if (s->life > 0) continue;
        s->life = 20 + (int)next_random(play, 30);
        s->x = x * 16, s->y = y * 16;
        s->vx = (int)next_random(play, 65) - 32;
        /* From -40 to 24, so more sparks start upwards than downwards. */
        s->vy = (int)next_random(play, 65) - 40;
        s->colour = first_colour;
        --count;
    }
}

/* With every slot busy the label is dropped; a text too long for its slot is cut. */
static void label_add(Play* play, int x, int y, const char* text) {
    for (int i = 0; i < LABELS_MAX; ++i)
        if (play->labels[i].life == 0) {
            play->labels[i].life = 40;
            play->labels[i].x = x, play->labels[i].y = y;
            snprintf(play->labels[i].text, sizeof play->labels[i].text, "%s", text);
            return;
        }
}

static void spawn(Play* play) {
    for (int i = 0; i < FALLING_MAX; ++i) {
        Falling* f = &play->falling[i];
        if (f->kind != FALL_NONE) continue;
        /* Of the rolls 0 to 99, 0 to 57 make a star, 58 to 96 a rock and 97 to 99 a heart; with
           full lives those last three make a rock too. */
        uint32_t roll = next_random(play, 100);
        f->kind = roll < 58                               ? FALL_STAR
                  : roll < 97 || play->lives >= LIVES_MAX ? FALL_ROCK
                                                          : FALL_HEART;
        f->x = (int)next_random(play, 300) * 16;
        f->y = -16 * 16;
        /* At level 1 this is 16 plus 0 to 10, or 1 to about 1.6 pixels a frame; both the base and
           the spread grow with the level. */
        f->vy = 12 + play->level * 4 + (int)next_random(play, (uint32_t)(8 + play->level * 3));
        f->vx = f->kind == FALL_ROCK ? (int)next_random(play, 9) - 4 : 0;
        f->angle = (int)next_random(play, 256);
        f->spin = (int)next_random(play, 7) - 3;
        return;
    }
}

static void ship_hit(Play* play) {
    --play->lives;
    play->combo = 0;
    sparks_burst(play, play->ship_x + SHIP_W / 2, SHIP_Y + 6, 40, C_SHIP);
    if (play->lives <= 0) {
        effect(SOUND_BOOM);
        sparks_burst(play, play->ship_x + SHIP_W / 2, SHIP_Y + 6, 60, C_FIRE);
        /* Counts down in play_frame, which lets the explosion play out before it reports the end
           of the round. */
        play->ending = 100;
    } else {
        effect(SOUND_HURT);
        play->invulnerable = 100;
    }
}

static void ship_move(Play* play, const Controls* c) {
    int dx = 0;
    if (c->left) dx -= SHIP_SPEED;
    if (c->right) dx += SHIP_SPEED;
    if (c->aim_x >= 0) { /* the pointer: glide towards it, a little faster than the keys */
        int to = c->aim_x - SHIP_W / 2 - play->ship_x;
        /* The last step is exactly the distance left, so the ship stops on the pointer without
           trembling. From 152 with the pointer at 170 the distance is 10, covered in steps of 4, 4
           and 2. This replaces any movement from the keys. */
        dx = to > 4 ? 4 : to < -4 ? -4 : to;
    }
    play->ship_x += dx;
    if (play->ship_x < 0) play->ship_x = 0;
    if (play->ship_x > 320 - SHIP_W) play->ship_x = 320 - SHIP_W;
    if (play->reload > 0) --play->reload;
    /* A held key fires every 10 frames. If every shot slot is taken, reload stays 0 and the next
       frame tries again. */
    if (c->fire && play->reload == 0) {
        for (int i = 0; i < SHOTS_MAX; ++i)
            if (!play->shot_live[i]) {
                play->shot_live[i] = 1;
                play->shot_x[i] = play->ship_x + SHIP_W / 2 - 1;
                play->shot_y[i] = SHIP_Y - 6;
                play->reload = 10;
                effect(SOUND_SHOOT);
                break;
            }
    }
}

/* Shots fly up and destroy the first rock they meet; stars and hearts let them through. */
static void shots_move(Play* play) {
    for (int i = 0; i < SHOTS_MAX; ++i) {
        if (!play->shot_live[i]) continue;
        play->shot_y[i] -= 6;
        if (play->shot_y[i] < -8) {
            play->shot_live[i] = 0;
            continue;
        }
        for (int k = 0; k < FALLING_MAX; ++k) {
            Falling* f = &play->falling[k];
            if (f->kind != FALL_ROCK) continue;
            if (!sprite_collide((int16_t)play->shot_x[i], (int16_t)play->shot_y[i], sprites.shot,
                                (int16_t)(f->x / 16), (int16_t)(f->y / 16), falling_block(f->kind)))
                continue;
            int cx = f->x / 16 + 7, cy = f->y / 16 + 7;
            play->score += 5;
            sparks_burst(play, cx, cy, 24, C_ROCK);
            sparks_burst(play, cx, cy, 12, C_FIRE);
            label_add(play, cx - 4, cy, "+5");
            effect(SOUND_BOOM);
            /* Freed at once, so no later shot in this loop can score the same rock, nor can
               falling_move let it hit the ship in this frame. */
            f->kind = FALL_NONE;
            play->shot_live[i] = 0;
            break;
        }
    }
}

static void falling_move(Play* play) {
    /* While the round is ending, things keep falling but no longer touch the ship. */
    int alive = play->ending == 0;
    for (int k = 0; k < FALLING_MAX; ++k) {
        Falling* f = &play->falling[k];
        if (f->kind == FALL_NONE) continue;
        f->x += f->vx, f->y += f->vy;
        /* The mask wraps the angle both ways within a full turn of 256: -3 becomes 253. */
        f->angle = (f->angle + f->spin) & 255;
        /* The speed keeps its size, so the next step undoes the one that crossed the edge and the
           rock is not turned round again. */
        if (f->x < 0 || f->x > 304 * 16) f->vx = -f->vx;
        if (f->y > 200 * 16) {
            if (f->kind == FALL_STAR) play->combo = 0;
            f->kind = FALL_NONE;
            continue;
        }
        const uint8_t* block = falling_block(f->kind);
        /* Rocks pass through a ship that was just hit, but stars and hearts can still be caught. */
        if (!alive || (f->kind == FALL_ROCK && play->invulnerable > 0)) continue;
        if (!sprite_collide((int16_t)play->ship_x, SHIP_Y, sprites.ship, (int16_t)(f->x / 16),
                            (int16_t)(f->y / 16), block))
            continue;
        int cx = f->x / 16 + block_width(block) / 2, cy = f->y / 16 + block_height(block) / 2;
        char text[24];
        if (f->kind == FALL_STAR) {
            /* Raised before scoring, so successive stars give 10, 20, 30, 40, 50 and then 50 each. */
            if (play->combo < 5) ++play->combo;
            play->score += 10u * (uint32_t)play->combo;
            snprintf(text, sizeof text, "+%d", 10 * play->combo);
            label_add(play, cx - 6, cy - 8, text);
            sparks_burst(play, cx, cy, 14, C_GOLD);
            effect(SOUND_CATCH);
        } else if (f->kind == FALL_HEART) {
            ++play->lives;
            label_add(play, cx - 10, cy - 8, "LIFE");
            sparks_burst(play, cx, cy, 14, C_FIRE);
            effect(SOUND_LIFE);
        } else {
            sparks_burst(play, cx, cy, 20, C_ROCK);
            ship_hit(play);
        }
        f->kind = FALL_NONE;
    }
}

static void sparks_move(Play* play) {
    for (int i = 0; i < SPARKS_MAX; ++i) {
        Spark* s = &play->sparks[i];
        if (s->life == 0) continue;
        --s->life;
        s->x += s->vx, s->y += s->vy;
        s->vy += 2; /* they fall */
        /* Sparks above the top edge live on, as they may fall back into view. */
        if (s->y > 199 * 16 || s->x < 0 || s->x > 319 * 16) s->life = 0;
    }
    for (int i = 0; i < LABELS_MAX; ++i)
        if (play->labels[i].life > 0) {
            --play->labels[i].life;
            /* Odd values only, so a label rises 20 pixels over its 40 frames. */
            if (play->labels[i].life % 2) --play->labels[i].y;
        }
}

/* Returns 1 once, when the ending countdown runs out, and leaves everything in place for
   play_draw. The caller must then stop calling it: ending is 0 again, and another call would carry
   on as normal play. */
int play_frame(Play* play, const Controls* controls) {
    ++play->frame;
    int level = 1 + (int)(play->frame / LEVEL_FRAMES);
    if (level != play->level && play->ending == 0) {
        char text[24];
        snprintf(text, sizeof text, "LEVEL %d", level > 99 ? 99 : level);
        label_add(play, 138, 90, text);
    }
    play->level = level;
    if (play->ending == 0) {
        ship_move(play, controls);
        /* A new thing comes every 32 frames at level 1 and every 12 at level 6; from level 7 on it
           stays at 10. */
        int interval = 36 - play->level * 4;
        if (interval < 10) interval = 10;
        if (play->frame % interval == 0) spawn(play);
    } else if (--play->ending == 0) {
        return 1;
    }
    if (play->invulnerable > 0) --play->invulnerable;
    /* Shots go before falling things, so a rock shot in this frame is gone before it can reach the
       ship. */
    shots_move(play);
    falling_move(play);
    sparks_move(play);
    return 0;
}

/* Draws over the background already in the layer and changes nothing in the round, so the
   game-over screen can repeat it. Later items cover earlier ones, which keeps the score line on
   top. */
void play_draw(const Play* play, int16_t layer, uint32_t best) {
    for (int k = 0; k < FALLING_MAX; ++k) {
        const Falling* f = &play->falling[k];
        if (f->kind == FALL_ROCK)
            sprite_put_rotated(layer, (int16_t)(f->x / 16), (int16_t)(f->y / 16), sprites.rock,
                               (int16_t)f->angle, 100);
        else if (f->kind != FALL_NONE)
            sprite_put(layer, (int16_t)(f->x / 16), (int16_t)(f->y / 16), falling_block(f->kind));
    }
    for (int i = 0; i < SHOTS_MAX; ++i)
        if (play->shot_live[i])
            sprite_put(layer, (int16_t)play->shot_x[i], (int16_t)play->shot_y[i], sprites.shot);
    /* After a hit the ship blinks, four frames hidden and four shown; with no lives left it is not
       drawn. */
    if (play->lives > 0 && (play->invulnerable / 4) % 2 == 0)
        sprite_put(layer, (int16_t)play->ship_x, SHIP_Y, sprites.ship);
    /* A spark keeps its brightest shade while its life is above 30, then darkens by one shade
       every two frames. */
    for (int i = 0; i < SPARKS_MAX; ++i) {
        const Spark* s = &play->sparks[i];
        if (s->life > 0)
            pixel_set(layer, (int16_t)(s->x / 16), (int16_t)(s->y / 16),
                      (int16_t)(s->colour + (s->life > 30 ? 15 : s->life / 2)));
    }
    for (int i = 0; i < LABELS_MAX; ++i)
        if (play->labels[i].life > 0)
            text_print(layer, play->labels[i].text, (int16_t)play->labels[i].x,
                       (int16_t)play->labels[i].y, C_GOLD + 8 + play->labels[i].life / 6, 0);

    /* The top line: score, best and lives. */
    char text[40];
    snprintf(text, sizeof text, "SCORE %06u", (unsigned)play->score);
    text_print(layer, text, 4, 3, C_WHITE, 0);
    /* Follows the player's own score once it passes the best one. */
    snprintf(text, sizeof text, "HI %06u", (unsigned)(play->score > best ? play->score : best));
    text_print(layer, text, TEXT_CENTRE, 3, C_GOLD + 12, 0);
    for (int i = 0; i < play->lives; ++i)
        sprite_put(layer, (int16_t)(306 - i * 11), 3, sprites.heart);
    if (play->combo > 1) {
        snprintf(text, sizeof text, "X%d", play->combo);
        text_print(layer, text, 4, 13, C_GOLD + 10, 0);
    }
}
