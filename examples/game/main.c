/* Starfall: catch the falling stars with your ship, shoot or dodge the rocks, catch a heart for
 * a life. Cursor keys (or A and D) steer, Space or Ctrl fires; the mouse steers and clicks to
 * fire; a game controller's stick and first button do the same. Esc quits.
 *
 *   korvex-starfall [--frames N] [--screenshot FILE] [--script FILE] [--scores FILE]
 *                   [--data FOLDER]
 *
 * --frames N ends after N frames (for tests, with KORVEX_PLATFORM=headless); --screenshot saves
 * the screen as a BMP when the game ends; --script plays scripted input (script.h); --scores
 * names the high-score file (starfall.hi in the current folder); --data the folder of
 * starfall.dat and starfall-intro.fli (the game's own folder).
 *
 * The game: an intro (an FLI animation), the title with the best scores faded in from black,
 * rounds of play, and the name entry for a new high score. All pictures, sprites, the font, the
 * palette and the sounds come from one datafile, made at build time (CMakeLists.txt).
 *
 * Files: main.c the start, the screens and the controls; play.c a round; scores.c the
 * high-score file; script.c scripted input; assets.c the program that makes every asset, with
 * glyphs.h (the letters) and colours.h (the palette's indices); password.h the datafile's.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <korvex/korvex.h>

#include "colours.h"
#include "game.h"
#include "password.h"
#include "play.h"
#include "scores.h"
#include "script.h"
#include "starfall_ids.h"

enum State { INTRO, TITLE, FADE_OUT, PLAY, OVER };

Sprites sprites;
static uint8_t game_palette[768];
static int sound_on;
static int next_voice = 2;

void effect(int sound) {
    if (!sound_on) return;
    sound_play((int16_t)sound, (int16_t)next_voice, 11025, 0);
    next_voice = next_voice == 8 ? 2 : next_voice + 1;
}

static void tune_start(void) {
    if (sound_on) sound_play(SOUND_TUNE, 1, 11025, 1);
}

static void sprites_free(void) {
    free(sprites.ship), free(sprites.star), free(sprites.rock), free(sprites.heart);
    free(sprites.shot);
    memset(&sprites, 0, sizeof sprites);
}

static int fail(const char* what) {
    char message[33] = {0};
    lib_error_text(message);
    for (int i = 31; i >= 0 && message[i] == ' '; --i) message[i] = 0;
    printf("Starfall: %s: %s\n", what, message);
    lib_close();
    sprites_free();
    script_free();
    return 1;
}

static uint8_t* sprite_load(int16_t packet) {
    uint32_t size = 0;
    if (packet_size(packet, &size) != 0) return NULL;
    uint8_t* block = malloc(size);
    if (block && sprite_unpack(packet, block, size) != 0) {
        free(block);
        return NULL;
    }
    return block;
}

/* Everything from the datafile: the palette, font, sprites, both backgrounds and the sounds. */
static int assets_load(const char* folder) {
    char path[1024];
    snprintf(path, sizeof path, "%s/starfall.dat", folder);
    if (datafile_open(path, STARFALL_PASSWORD) != 0) return 0;
    uint8_t font[FONT_RECORD_SIZE];
    int ok = palette_unpack(DAT_PALETTE, game_palette) == 0 && font_unpack(DAT_FONT, font) == 0 &&
             image_unpack(DAT_SKY, SKY_LAYER, 0, 0) == 0 &&
             image_unpack(DAT_TITLE, TITLE_LAYER, 0, 0) == 0;
    sprites.ship = sprite_load(DAT_SHIP);
    sprites.star = sprite_load(DAT_STAR);
    sprites.rock = sprite_load(DAT_ROCK);
    sprites.heart = sprite_load(DAT_HEART);
    sprites.shot = sprite_load(DAT_SHOT);
    ok = ok && sprites.ship && sprites.star && sprites.rock && sprites.heart && sprites.shot;
    static const int16_t sounds[SOUNDS] = {DAT_SOUND_CATCH, DAT_SOUND_SHOOT, DAT_SOUND_BOOM,
                                           DAT_SOUND_HURT,  DAT_SOUND_LIFE,  DAT_SOUND_OVER,
                                           DAT_SOUND_TUNE};
    for (int i = 0; ok && i < SOUNDS; ++i) ok = sound_unpack(sounds[i], (int16_t)(i + 1)) == 0;
    datafile_close();
    if (ok) font_set(font);
    return ok;
}

/* ---- Controls ---------------------------------------------------------------------------- */

static int16_t held[128];
static int16_t last_mouse_x = -1, mouse_was_down, stick_button;
static int mouse_following;

/* 1 in the frame the key goes down. */
static int pressed(int16_t code) {
    int16_t now = key_down(code);
    int was = held[code];
    held[code] = now;
    return now && !was;
}

static Controls controls_read(void) {
    Controls c;
    memset(&c, 0, sizeof c);
    c.aim_x = -1;
    c.left = key_down(KVX_KEY_LEFT) || key_down(KVX_KEY_A);
    c.right = key_down(KVX_KEY_RIGHT) || key_down(KVX_KEY_D);
    int space = pressed(KVX_KEY_SPACE), ctrl = pressed(KVX_KEY_CTRL);
    int enter = pressed(KVX_KEY_ENTER);
    c.up = pressed(KVX_KEY_UP);
    c.down = pressed(KVX_KEY_DOWN);
    c.back = pressed(KVX_KEY_BACKSPACE);
    /* Held fire keys fire again as the gun reloads. */
    c.fire = key_down(KVX_KEY_SPACE) || key_down(KVX_KEY_CTRL);
    c.confirm = space || ctrl || enter;
    static const char letters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
    for (int i = 0; i < (int)sizeof letters; ++i)
        if (letters[i] && pressed((int16_t)(KVX_KEY_Q + i))) c.letter = letters[i];

    /* The mouse steers once it moves, until a key steers; its button fires. */
    int16_t mx = mouse_x();
    if (last_mouse_x >= 0 && mx != last_mouse_x) mouse_following = 1;
    if (c.left || c.right) mouse_following = 0;
    last_mouse_x = mx;
    if (mouse_following) c.aim_x = mx;
    int16_t click = mouse_left();
    if (click) c.fire = 1;
    if (click && !mouse_was_down) c.confirm = 1;
    mouse_was_down = click;

    /* The first stick of the game port, a controller under SDL: 79 left, 439 centred, 799
     * right. A poll of a port with no stick waits out 65,535 reads, so until one is found
     * (lib_init polls once) the port is asked again only every 2 seconds, for a controller
     * plugged in later. */
    static long polls;
    if (joystick_present(0) || ++polls % 140 == 0) joystick_poll();
    if (joystick_present(0)) {
        uint16_t x = joystick_x(0), y = joystick_y(0);
        if (x < 300) c.left = 1;
        if (x > 580 && x != 65534) c.right = 1;
        int16_t button = joystick_button1(0);
        if (button) c.fire = 1;
        if (button && !stick_button) c.confirm = 1;
        static int stick_y;
        int now_y = y < 300 ? -1 : y > 580 && y != 65534 ? 1 : 0;
        if (now_y != stick_y && now_y == -1) c.up = 1;
        if (now_y != stick_y && now_y == 1) c.down = 1;
        stick_y = now_y;
        stick_button = button;
    }
    return c;
}

/* ---- Screens ----------------------------------------------------------------------------- */

static void scores_draw(int16_t layer, const Table* table, int highlight, long frame) {
    text_print(layer, "BEST SCORES", TEXT_CENTRE, 104, C_GOLD + 10, 0);
    for (int i = 0; i < SCORES_MAX; ++i) {
        char rank[4], points[12];
        snprintf(rank, sizeof rank, "%d.", i + 1);
        if (i < table->count)
            snprintf(points, sizeof points, "%u", (unsigned)table->entries[i].points);
        else
            snprintf(points, sizeof points, "-");
        int16_t y = (int16_t)(116 + i * 10);
        int16_t colour = i == highlight && (frame / 8) % 2 ? C_WHITE : C_GREY;
        text_print(layer, rank, 118, y, colour, 0);
        text_print(layer, i < table->count ? table->entries[i].name : "---", 134, y, colour, 0);
        text_print(layer, points, (int16_t)(202 - text_length(points)), y, colour, 0);
    }
}

static void title_draw(int16_t layer, const Table* table, int highlight, long frame) {
    layer_copy(TITLE_LAYER, layer);
    text_print(layer, "CATCH THE STARS - SHOOT THE ROCKS", TEXT_CENTRE, 86, C_CYAN, 0);
    scores_draw(layer, table, highlight, frame);
    if ((frame / 35) % 2 == 0)
        text_print(layer, "PRESS SPACE, CLICK OR FIRE", TEXT_CENTRE, 174, C_WHITE, 0);
    text_print(layer, "ARROWS/MOUSE/STICK MOVE  ESC QUITS", TEXT_CENTRE, 188, C_GREY, 0);
}

typedef struct Entry {
    int place; /* where the score goes in the table, or -1: no entry */
    char name[4];
    int cursor; /* 0..2 the letter, 3 done */
    long shown; /* frames the game-over screen has been up */
} Entry;

static void over_draw(int16_t layer, const Entry* e, uint32_t score, long frame) {
    text_print(layer, "GAME OVER", TEXT_CENTRE, 70, C_FIRE + 12, STYLE_BOLD);
    char line[40];
    snprintf(line, sizeof line, "SCORE %u", (unsigned)score);
    text_print(layer, line, TEXT_CENTRE, 86, C_WHITE, 0);
    if (e->place < 0) return;
    text_print(layer, "A NEW BEST SCORE! YOUR NAME:", TEXT_CENTRE, 106, C_GOLD + 12, 0);
    for (int i = 0; i < 3; ++i) {
        char letter[2] = {e->name[i], 0};
        int x = 148 + i * 10, colour = i == e->cursor && (frame / 10) % 2 ? C_WHITE : C_CYAN;
        text_print(layer, letter, (int16_t)x, 120, (int16_t)colour, 0);
        if (i == e->cursor) line_draw(layer, (int16_t)x, 129, (int16_t)(x + 5), 129, C_WHITE);
    }
    text_print(layer, "TYPE OR UP/DOWN, ENTER OR FIRE", TEXT_CENTRE, 140, C_GREY, 0);
}

/* The name entry: typed letters, or up and down through the alphabet with fire to go on. */
static void entry_edit(Entry* e, const Controls* c) {
    char* letter = &e->name[e->cursor];
    if (c->letter) {
        *letter = (char)c->letter;
        ++e->cursor;
    } else if (c->up) {
        *letter = *letter == 'Z' ? 'A' : (char)(*letter + 1);
    } else if (c->down) {
        *letter = *letter == 'A' ? 'Z' : (char)(*letter - 1);
    } else if (c->back && e->cursor > 0) {
        --e->cursor;
    } else if (c->confirm) {
        ++e->cursor;
    }
}

/* ---- The game ---------------------------------------------------------------------------- */

typedef struct Options {
    long frames;
    const char *screenshot, *script, *scores, *data;
} Options;

static int options_read(int argc, char** argv, Options* o, char* folder, size_t size) {
    memset(o, 0, sizeof *o);
    o->frames = -1;
    o->scores = "starfall.hi";
    for (int i = 1; i < argc; i += 2) { /* every option takes a value */
        const char* value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--frames") == 0 && value)
            o->frames = atol(value);
        else if (strcmp(argv[i], "--screenshot") == 0 && value)
            o->screenshot = value;
        else if (strcmp(argv[i], "--script") == 0 && value)
            o->script = value;
        else if (strcmp(argv[i], "--scores") == 0 && value)
            o->scores = value;
        else if (strcmp(argv[i], "--data") == 0 && value)
            o->data = value;
        else {
            printf("usage: korvex-starfall [--frames N] [--screenshot FILE] [--script FILE] "
                   "[--scores FILE] [--data FOLDER]\n");
            return 0;
        }
    }
    if (!o->data) { /* the game's own folder */
        const char* slash = strrchr(argv[0], '/');
#ifdef _WIN32
        const char* back = strrchr(argv[0], '\\'); /* Windows names it with either */
        if (back && (!slash || back > slash)) slash = back;
#endif
        size_t length = slash ? (size_t)(slash - argv[0]) : 0;
        if (length == 0 || length >= size)
            snprintf(folder, size, slash ? "/" : ".");
        else
            snprintf(folder, size, "%.*s", (int)length, argv[0]);
        o->data = folder;
    }
    return 1;
}

int main(int argc, char** argv) {
    Options o;
    char folder[1024];
    if (!options_read(argc, argv, &o, folder, sizeof folder)) return 2;
    if (o.script) {
        char error[300];
        if (script_load(o.script, error, sizeof error) != 0) {
            printf("Starfall: %s\n", error);
            return 2;
        }
    }
    if (lib_init(LAYERS, SOUNDS, 0) != 0) return fail("Korvex did not start");
    vga_init();
    palette_clear();
    if (!assets_load(o.data)) return fail("cannot read starfall.dat");
    collision_mode_set(1); /* things touch where their pixels do */
    sound_on = sound_init(1, 8, 11025, -1, -1, -1) == 0;
    if (!sound_on) printf("Starfall: playing without sound\n");
    voice_volume_set(1, 34);
    for (int v = 2; v <= 8; ++v) voice_volume_set((int16_t)v, 63);

    Table table;
    int scores_state = scores_load(o.scores, &table, SCRATCH);
    if (scores_state == SCORES_DAMAGED)
        printf("Starfall: %s is not a high-score file; it is left as it is\n", o.scores);

    char intro[1100];
    snprintf(intro, sizeof intro, "%s/starfall-intro.fli", o.data);
    uint16_t intro_frames = 0, intro_speed = 1;
    enum State state = fli_open(intro, &intro_frames, &intro_speed) == 0 ? INTRO : TITLE;
    if (intro_speed == 0) intro_speed = 1;
    if (state == TITLE) printf("Starfall: no intro (%s)\n", intro);

    keyboard_install();
    Play play;
    Entry entry = {-1, "AAA", 0, 0};
    int highlight = -1;
    long state_frame = 0, intro_shown = 0;
    int status = 0;
    tune_start();
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame, ++state_frame) {
        if (o.script) script_deliver(frame);
        Controls c = controls_read();
        if (key_down(KVX_KEY_ESC)) break;
        enum State next = state;
        switch (state) {
        case INTRO: { /* each frame of the animation for its time, the last one too */
            int over = 0;
            if (state_frame % intro_speed == 0) {
                over = intro_shown == intro_frames;
                if (!over) fli_frame_play(WORK), ++intro_shown;
            }
            if (c.confirm || over) {
                fli_close();
                palette_clear();
                next = TITLE;
            }
            break;
        }
        case TITLE:
            palette_fade_step(game_palette);
            title_draw(WORK, &table, highlight, frame);
            if (c.confirm) next = FADE_OUT;
            break;
        case FADE_OUT: /* to black, twice as fast as the title came */
            palette_fade_color_step(0, 0, 0);
            palette_fade_color_step(0, 0, 0);
            title_draw(WORK, &table, highlight, frame);
            if (state_frame >= 32) {
                play_start(&play, (uint32_t)frame * 2654435761u);
                next = PLAY;
            }
            break;
        case PLAY:
            palette_fade_step(game_palette);
            palette_fade_step(game_palette);
            if (play_frame(&play, &c)) {
                entry.place = scores_place(&table, play.score);
                memcpy(entry.name, "AAA", 4);
                entry.cursor = 0;
                if (sound_on) voice_stop(1);
                effect(SOUND_OVER);
                printf("Starfall: game over at frame %ld, score %u\n", frame, (unsigned)play.score);
                fflush(stdout);
                next = OVER;
            }
            layer_copy(SKY_LAYER, WORK);
            play_draw(&play, WORK, table.count ? table.entries[0].points : 0);
            break;
        case OVER:
            layer_copy(SKY_LAYER, WORK);
            play_draw(&play, WORK, table.count ? table.entries[0].points : 0);
            if (entry.place >= 0) {
                if (state_frame > 30) entry_edit(&entry, &c);
                if (entry.cursor == 3) {
                    scores_insert(&table, entry.place, entry.name, play.score);
                    highlight = entry.place;
                    if (scores_state == SCORES_DAMAGED) {
                        printf("Starfall: the score is not saved over %s\n", o.scores);
                    } else if (scores_save(o.scores, &table, game_palette, SCRATCH) != 0) {
                        char message[33] = {0};
                        lib_error_text(message);
                        printf("Starfall: cannot save %s: %.32s\n", o.scores, message);
                    }
                    next = TITLE;
                }
            } else if (state_frame > 210 || (state_frame > 30 && c.confirm)) {
                highlight = -1;
                next = TITLE;
            }
            if (next == TITLE) tune_start();
            over_draw(WORK, &entry, play.score, frame);
            break;
        }
        if (next != state) state = next, state_frame = -1;
        retrace_wait(1);
        layer_copy(WORK, SCREEN);
    }

    if (o.screenshot) {
        uint8_t shown[768];
        palette_get(shown);
        status = image_save(SCREEN, 0, 0, 319, 199, o.screenshot, shown, IMAGE_BMP) != 0;
    }
    keyboard_remove();
    lib_close();
    script_free();
    sprites_free();
    return status;
}
