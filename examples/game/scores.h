/* The best five scores, kept in a file written and read with the library's picture services:
 * the table is a 16 x 6 block of bytes saved in the library's own memory-image format (with
 * the game's palette, so any picture viewer of the format shows it as a strip of dots). */
#ifndef STARFALL_SCORES_H
#define STARFALL_SCORES_H

#include <stdint.h>

enum { SCORES_MAX = 5 };

typedef struct Score {
    char name[4]; /* three letters and a zero */
    uint32_t points;
} Score;

typedef struct Table {
    Score entries[SCORES_MAX]; /* best first */
    int count;
} Table;

enum ScoresLoad { SCORES_READ, SCORES_NONE, SCORES_DAMAGED };
/* SCORES_NONE: no file (an empty table); SCORES_DAMAGED: a file that is not a table of ours,
 * which the game then leaves alone (an empty table too). Uses layer `scratch`. */
int scores_load(const char* file_name, Table* table, int16_t scratch);
/* 0 written; otherwise the library's result of image_save. */
int scores_save(const char* file_name, const Table* table, const uint8_t palette[768],
                int16_t scratch);
/* Where the points would enter the table, or -1 when they would not. */
int scores_place(const Table* table, uint32_t points);
void scores_insert(Table* table, int place, const char* name, uint32_t points);

#endif
