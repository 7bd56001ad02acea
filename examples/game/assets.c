/* Makes every asset of Starfall from nothing, so that the build can remake them at any time:
 *
 *   starfall-assets OUT_FOLDER
 *
 * writes, with the library's drawing and picture-saving operations, the sprites (ship.bmp,
 * star.bmp, rock.bmp, heart.bmp, shot.bmp), the title and play backgrounds (title.bmp,
 * sky.bmp), the font's glyph grid (glyphs.bmp, for `korvex font`) and the intro's 72 frames
 * (intro/frame00.bmp ..., for `korvex fli`); and, as plain files, the sounds as 8-bit mono WAVs
 * at 11,025 samples a second (catch, shoot, boom, hurt, life, over and the looping tune). Every
 * picture carries the game's palette. Run it headless (KORVEX_PLATFORM=headless).
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <korvex/korvex.h>

#include "colours.h"
#include "glyphs.h"

enum { CANVAS = 1 };
#define RATE 11025
#define PI 3.14159265358979

static uint8_t palette[768];
static const char* out_folder;
static int failures;

static unsigned random_state = 12345;
static unsigned random_next(void) {
    random_state = random_state * 1103515245u + 12345u;
    return (random_state >> 16) & 0x7FFF;
}

static void colour_set(int index, double r, double g, double b) {
    palette[index * 3] = (uint8_t)(r < 0 ? 0 : r > 63 ? 63 : r);
    palette[index * 3 + 1] = (uint8_t)(g < 0 ? 0 : g > 63 ? 63 : g);
    palette[index * 3 + 2] = (uint8_t)(b < 0 ? 0 : b > 63 ? 63 : b);
}

/* A ramp of n entries from one colour to another. */
static void ramp(int first, int n, double r0, double g0, double b0, double r1, double g1,
                 double b1) {
    for (int i = 0; i < n; ++i) {
        double t = (double)i / (n - 1);
        colour_set(first + i, r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t);
    }
}

static void palette_make(void) {
    static const uint8_t classic[16][3] = {{0, 0, 0},    {0, 0, 14},   {0, 26, 8},   {0, 28, 36},
                                           {58, 10, 8},  {30, 4, 4},   {36, 22, 10}, {40, 40, 44},
                                           {22, 22, 26}, {16, 28, 63}, {20, 58, 20}, {20, 55, 63},
                                           {63, 36, 0},  {63, 24, 48}, {63, 58, 10}, {63, 63, 63}};
    memcpy(palette, classic, sizeof classic);
    ramp(C_SKY, 32, 0, 0, 5, 18, 6, 26);
    ramp(C_GOLD, 8, 10, 8, 2, 63, 52, 8);
    ramp(C_GOLD + 8, 8, 63, 54, 12, 63, 63, 56);
    ramp(C_FIRE, 6, 20, 0, 0, 63, 16, 0);
    ramp(C_FIRE + 6, 6, 63, 22, 0, 63, 58, 6);
    ramp(C_FIRE + 12, 4, 63, 60, 24, 63, 63, 63);
    ramp(C_ROCK, 16, 8, 5, 4, 48, 40, 34);
    ramp(C_SHIP, 16, 4, 8, 20, 56, 63, 63);
    ramp(C_HILLS, 8, 3, 1, 8, 12, 4, 18);
    for (int i = C_HILLS + 8; i < 256; ++i)
        colour_set(i, (i - 120) / 2.2, (i - 120) / 2.2, (i - 120) / 2.2);
}

static void path_of(char* path, size_t size, const char* name) {
    snprintf(path, size, "%s/%s", out_folder, name);
}

/* The rectangle of the canvas as a BMP with the game's palette. */
static void save(const char* name, int x1, int y1, int x2, int y2) {
    char path[1024];
    path_of(path, sizeof path, name);
    if (image_save(CANVAS, (int16_t)x1, (int16_t)y1, (int16_t)x2, (int16_t)y2, path, palette,
                   IMAGE_BMP) != 0) {
        fprintf(stderr, "starfall-assets: cannot write %s\n", path);
        ++failures;
    }
}

/* ---- Sprites ---------------------------------------------------------------------------- */

/* A sprite from text: ' ' transparent, 'a'..'p' the steps of `ramp_first`, 'A'..'P' fire. */
static void sprite_from_text(const char* const* rows, int height, int ramp_first) {
    layer_clear(CANVAS);
    for (int y = 0; y < height; ++y)
        for (int x = 0; rows[y][x]; ++x) {
            char c = rows[y][x];
            if (c >= 'a' && c <= 'p')
                pixel_set(CANVAS, (int16_t)x, (int16_t)y, (int16_t)(ramp_first + c - 'a'));
            if (c >= 'A' && c <= 'P')
                pixel_set(CANVAS, (int16_t)x, (int16_t)y, (int16_t)(C_FIRE + c - 'A'));
        }
}

static void sprites_make(void) {
    static const char* ship[] = {"       mm       ", "      mpom      ", "      kpok      ",
                                 "     ikonki     ", "     gkmmkg     ", "  f  gikkig  f  ",
                                 " fh fhijjihf hf ", " hjfhjkllkjhfjh ", "fhjlhjkkkkjhljhf",
                                 "hjjhhffhhffhhjjh", " hh   L  L   hh ", "      H  H      "};
    sprite_from_text(ship, 12, C_SHIP);
    save("ship.bmp", 0, 0, 15, 11);

    static const char* heart[] = {" GK   KG ", "GKMK KMKG", "GKOMKMKKG", "GKMKKKKKG",
                                  " GKKKKKG ", "  GKKKG  ", "   GKG   ", "    G    "};
    sprite_from_text(heart, 8, 0);
    save("heart.bmp", 0, 0, 8, 7);

    static const char* shot[] = {"nmn", "ppp", "pop", "non", "kmk", "iki", " g ", " e "};
    sprite_from_text(shot, 8, C_SHIP);
    save("shot.bmp", 0, 0, 2, 7);

    /* The star: a bright core and four rays fading outwards. */
    layer_clear(CANVAS);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            int dx = abs(x - 5), dy = abs(y - 5);
            double glow = 0;
            if (dx == 0 || dy == 0)
                glow = 15 - 2.6 * (dx + dy);
            else if (dx + dy <= 3)
                glow = 13 - 3.0 * (dx + dy);
            if (glow > 0) pixel_set(CANVAS, (int16_t)x, (int16_t)y, (int16_t)(C_GOLD + (int)glow));
        }
    save("star.bmp", 0, 0, 10, 10);

    /* The rock: a lumpy disc lit from the top left, with two craters. */
    layer_clear(CANVAS);
    double bumps[16];
    for (int i = 0; i < 16; ++i) bumps[i] = 5.6 + (random_next() % 100) / 70.0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double dx = x - 7.5, dy = y - 7.5, r = sqrt(dx * dx + dy * dy);
            double a = atan2(dy, dx) / (2 * PI) * 16 + 16;
            int i = (int)a % 16;
            double t = a - floor(a), edge = bumps[i] * (1 - t) + bumps[(i + 1) % 16] * t;
            if (r > edge) continue;
            double light = 0.55 - (dx + dy) / (edge * 2.8) - (r / edge) * 0.25;
            double cx1 = x - 5.0, cy1 = y - 9.0, cx2 = x - 10.0, cy2 = y - 6.0;
            if (cx1 * cx1 + cy1 * cy1 < 3.5) light -= 0.35;
            if (cx2 * cx2 + cy2 * cy2 < 2.2) light -= 0.3;
            int shade = (int)(light * 15 + 0.5);
            pixel_set(CANVAS, (int16_t)x, (int16_t)y,
                      (int16_t)(C_ROCK + (shade < 1    ? 1
                                          : shade > 15 ? 15
                                                       : shade)));
        }
    save("rock.bmp", 0, 0, 15, 15);
}

/* ---- Letters ---------------------------------------------------------------------------- */

static int glyph_width(const Glyph* g) {
    return (int)strlen(g->rows[0]);
}

/* Width of a text in big letters of `scale`, one column between letters. */
static int big_width(const char* text, int scale) {
    int w = 0;
    for (const char* p = text; *p; ++p) {
        const Glyph* g = glyph_find(*p);
        w += (g ? glyph_width(g) : 3) * scale + scale;
    }
    return w - scale;
}

/* One letter `scale` times as large, its top-left at (x, y): gold from light to dark down the
 * letter, over a shadow. */
static void big_letter(const Glyph* g, int x, int y, int scale) {
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; g->rows[row][col]; ++col) {
                if (g->rows[row][col] != '#') continue;
                int px = x + col * scale + (pass == 0 ? 2 : 0);
                int py = y + row * scale + (pass == 0 ? 3 : 0);
                for (int sy = 0; sy < scale; ++sy) {
                    int colour =
                        pass == 0 ? C_NAVY : C_GOLD + 15 - (row * scale + sy) * 11 / (7 * scale);
                    line_draw(CANVAS, (int16_t)px, (int16_t)(py + sy), (int16_t)(px + scale - 1),
                              (int16_t)(py + sy), (int16_t)colour);
                }
            }
}

#define TITLE "STARFALL"
#define TITLE_SCALE 4
#define TITLE_Y 44

/* Where letter k of the title stands. */
static int title_letter_x(int k) {
    int x = (320 - big_width(TITLE, TITLE_SCALE)) / 2;
    for (int i = 0; i < k; ++i) x += (glyph_width(glyph_find(TITLE[i])) + 1) * TITLE_SCALE;
    return x;
}

static void glyph_grid_make(void) {
    layer_clear(CANVAS);
    box_fill(CANVAS, 0, 0, 127, 127, C_WHITE);
    for (int c = 33; c < 128; ++c) {
        const Glyph* g = glyph_find((char)c);
        if (!g) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; g->rows[row][col]; ++col)
                if (g->rows[row][col] == '#')
                    pixel_set(CANVAS, (int16_t)(c % 16 * 8 + col), (int16_t)(c / 16 * 8 + row),
                              C_CLEAR);
    }
    save("glyphs.bmp", 0, 0, 127, 127);
}

/* ---- Backgrounds ------------------------------------------------------------------------ */

static double hill_height(int x, int ridge) {
    double t = x / 320.0 * 2 * PI;
    return ridge == 0 ? 26 + 9 * sin(t * 1.5 + 0.7) + 4 * sin(t * 4.1)
                      : 14 + 6 * sin(t * 2.3 + 2.0) + 3 * sin(t * 7.3 + 1.0);
}

static void sky_draw(void) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            /* An ordered dither between the 32 shades. */
            int level = y * 32 * 4 / 200 + ((x + y * 2) % 4 == 0 ? 2 : 0);
            pixel_set(CANVAS, (int16_t)x, (int16_t)y,
                      (int16_t)(C_SKY + (level / 4 > 31 ? 31 : level / 4)));
        }
    random_state = 777;
    for (int i = 0; i < 70; ++i) {
        int x = (int)(random_next() % 320), y = (int)(random_next() % 150);
        pixel_set(CANVAS, (int16_t)x, (int16_t)y, (int16_t)(C_GOLD + 2 + random_next() % 6));
    }
    for (int ridge = 0; ridge < 2; ++ridge)
        for (int x = 0; x < 320; ++x) {
            int top = 199 - (int)hill_height(x, ridge);
            line_draw(CANVAS, (int16_t)x, (int16_t)top, (int16_t)x, 199,
                      (int16_t)(C_HILLS + (ridge == 0 ? 3 : 0)));
            pixel_set(CANVAS, (int16_t)x, (int16_t)top, (int16_t)(C_HILLS + (ridge == 0 ? 6 : 3)));
        }
}

static void backgrounds_make(void) {
    sky_draw();
    save("sky.bmp", 0, 0, 319, 199);
    for (int k = 0; TITLE[k]; ++k)
        big_letter(glyph_find(TITLE[k]), title_letter_x(k), TITLE_Y, TITLE_SCALE);
    save("title.bmp", 0, 0, 319, 199);
}

/* ---- The intro: stars rushing past, then the title's letters falling into place ---------- */

#define INTRO_FRAMES 72

static void intro_make(void) {
    char folder[1024];
    path_of(folder, sizeof folder, "intro"); /* made by the build beforehand */
    enum { STARS = 260 };
    double sx[STARS], sy[STARS], sz[STARS];
    random_state = 99;
    for (int i = 0; i < STARS; ++i) {
        sx[i] = (double)(random_next() % 2000) - 1000;
        sy[i] = (double)(random_next() % 1400) - 700;
        sz[i] = 40 + random_next() % 960;
    }
    uint8_t full[768];
    memcpy(full, palette, sizeof full);
    for (int f = 0; f < INTRO_FRAMES; ++f) {
        layer_clear(CANVAS);
        /* The stars slow down as the title arrives. */
        double speed = f < 30 ? 22 : 22 - (f - 30) * 0.5;
        if (speed < 2) speed = 2;
        for (int i = 0; i < STARS; ++i) {
            double before = sz[i];
            sz[i] -= speed;
            if (sz[i] < 10) sz[i] += 1000, before = sz[i] + speed;
            int x = 160 + (int)(sx[i] * 120 / sz[i]), y = 100 + (int)(sy[i] * 120 / sz[i]);
            int x0 = 160 + (int)(sx[i] * 120 / before), y0 = 100 + (int)(sy[i] * 120 / before);
            int glow = 15 - (int)(sz[i] / 70);
            if (glow < 1 || x < 0 || x > 319 || y < 0 || y > 199) continue;
            /* Near stars streak from where they were a frame ago. */
            if (glow > 6)
                line_draw(CANVAS, (int16_t)x0, (int16_t)y0, (int16_t)x, (int16_t)y,
                          (int16_t)(C_GOLD + glow - 6));
            pixel_set(CANVAS, (int16_t)x, (int16_t)y, (int16_t)(C_GOLD + glow));
        }
        /* Letter k starts falling at frame 20 + 3k and lands 14 frames later, with a bounce. */
        for (int k = 0; TITLE[k]; ++k) {
            int start = 20 + 3 * k;
            if (f < start) continue;
            double t = (f - start) / 14.0, y;
            if (t < 1)
                y = TITLE_Y - (1 - t * t) * 90;
            else
                y = TITLE_Y - fabs(sin((t - 1) * PI * 1.5)) * 8 * exp(-(t - 1) * 3);
            big_letter(glyph_find(TITLE[k]), title_letter_x(k), (int)y, TITLE_SCALE);
        }
        /* The last 12 frames fade to black: the title screen fades in from there. */
        int dark = f - (INTRO_FRAMES - 12);
        for (int i = 0; i < 768; ++i)
            palette[i] = (uint8_t)(dark > 0 ? full[i] * (11 - dark) / 11 : full[i]);
        char name[64];
        snprintf(name, sizeof name, "intro/frame%02d.bmp", f);
        save(name, 0, 0, 319, 199);
    }
    memcpy(palette, full, sizeof full);
}

/* ---- Sounds ----------------------------------------------------------------------------- */

#define MAX_SAMPLES 65535
static double mix[MAX_SAMPLES];

static double wave(int kind, double phase) {
    double p = phase - floor(phase);
    switch (kind) {
    case 0: return p < 0.5 ? 1 : -1;                     /* square */
    case 1: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;      /* triangle */
    default: return (random_next() % 2001) / 1000.0 - 1; /* noise */
    }
}

/* A note from `start` for `length` samples, its pitch sliding from f0 to f1, fading out. */
static void note(int start, int length, double f0, double f1, double amplitude, int kind) {
    double phase = 0;
    for (int i = 0; i < length && start + i < MAX_SAMPLES; ++i) {
        double t = (double)i / length;
        phase += (f0 + (f1 - f0) * t) / RATE;
        double envelope = (i < 40 ? i / 40.0 : 1) * (1 - t) * (1 - t * 0.3);
        mix[start + i] += wave(kind, phase) * amplitude * envelope;
    }
}

static void wav_write(const char* name, int length) {
    char path[1024];
    path_of(path, sizeof path, name);
    FILE* file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "starfall-assets: cannot write %s\n", path);
        ++failures;
        return;
    }
    uint8_t header[44] =
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\0\0\0\0\0\0\0\0\x01\0\x08\0data";
    uint32_t words[] = {36u + (uint32_t)length, RATE, RATE, (uint32_t)length};
    int at[] = {4, 24, 28, 40};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b) header[at[w] + b] = (uint8_t)(words[w] >> (8 * b));
    fwrite(header, 1, sizeof header, file);
    for (int i = 0; i < length; ++i) {
        double v = 128 + mix[i];
        fputc(v < 0 ? 0 : v > 255 ? 255 : (int)v, file);
    }
    if (fclose(file) != 0) ++failures;
    memset(mix, 0, sizeof mix);
}

static double midi(int n) {
    return 440.0 * pow(2.0, (n - 69) / 12.0);
}

static void sounds_make(void) {
    note(0, 441, 988, 988, 50, 0);
    note(441, 900, 1319, 1319, 50, 0);
    wav_write("catch.wav", 1341);

    note(0, 1000, 1500, 280, 36, 0);
    wav_write("shoot.wav", 1000);

    note(0, 5000, 0, 0, 95, 2);
    for (int i = 1; i < 5000; ++i) mix[i] = mix[i - 1] * 0.75 + mix[i] * 0.25; /* dull the noise */
    for (int i = 0; i < 5000; ++i) mix[i] *= 2.2;
    wav_write("boom.wav", 5000);

    note(0, 4400, 320, 70, 55, 0);
    note(0, 3000, 0, 0, 25, 2);
    wav_write("hurt.wav", 4400);

    static const int up[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) note(i * 700, 1100, midi(up[i]), midi(up[i]), 42, 0);
    wav_write("life.wav", 3900);

    static const int down[] = {67, 65, 63, 60};
    for (int i = 0; i < 4; ++i) {
        note(i * 2756, 3600, midi(down[i]), midi(down[i]), 40, 1);
        note(i * 2756, 3600, midi(down[i] - 12), midi(down[i] - 12), 22, 0);
    }
    wav_write("over.wav", 4 * 2756 + 3600);

    /* The tune: two bars of sixteenths at 120 a minute in A minor, square lead over a
     * triangle bass and a hushed hat, 32 steps of 1,378 samples that loop without a seam
     * (every note ends inside its steps). */
    static const int lead[32] = {69, 0, 72, 0, 76, 0, 74, 72, 69, 0, 67, 0, 69, 0, 0,  0,
                                 69, 0, 72, 0, 76, 0, 79, 76, 74, 0, 72, 0, 74, 0, 76, 0};
    static const int bass[16] = {45, 45, 52, 52, 43, 43, 50, 50, 45, 45, 52, 52, 41, 41, 43, 43};
    enum { STEP = 1378 };
    for (int s = 0; s < 32; ++s) {
        if (lead[s]) {
            int held = s + 1 < 32 && lead[s + 1] == 0 ? 2 : 1; /* a rest after holds the note */
            note(s * STEP, held * STEP - 20, midi(lead[s]), midi(lead[s]), 26, 0);
        }
        if (s % 2 == 0) note(s * STEP, STEP * 2 - 20, midi(bass[s / 2]), midi(bass[s / 2]), 38, 1);
        if (s % 4 == 2) note(s * STEP, 300, 0, 0, 9, 2);
    }
    wav_write("tune.wav", 32 * STEP);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: starfall-assets OUT_FOLDER\n");
        return 2;
    }
    out_folder = argv[1];
    if (lib_init(1, 0, 0) != 0) {
        char message[33] = {0};
        lib_error_text(message);
        fprintf(stderr, "starfall-assets: Korvex did not start: %.32s\n", message);
        return 1;
    }
    palette_make();
    sprites_make();
    glyph_grid_make();
    backgrounds_make();
    intro_make();
    sounds_make();
    lib_close();
    return failures != 0;
}
