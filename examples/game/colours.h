/* Starfall's palette: the indices the asset maker paints with and the game draws its text and
 * effects in. The maker writes the colours themselves into every picture it makes, and
 * `korvex pack` keeps them as the datafile's palette packet. */
#ifndef STARFALL_COLOURS_H
#define STARFALL_COLOURS_H

enum {
    C_CLEAR = 0, /* black, and transparent in sprites */
    C_NAVY = 1,
    C_RED = 4,
    C_GREY = 7,
    C_CYAN = 11,
    C_ORANGE = 12,
    C_PINK = 13,
    C_YELLOW = 14,
    C_WHITE = 15,
    C_SKY = 16,   /* 32 shades of the night sky, darkest first */
    C_GOLD = 48,  /* 16 of a star's glow, dim to white */
    C_FIRE = 64,  /* 16 of fire: dark red, orange, yellow, white */
    C_ROCK = 80,  /* 16 of rock */
    C_SHIP = 96,  /* 16 of the ship's steel blue */
    C_HILLS = 112 /* 8 of the hills' dark violet */
};

#endif
