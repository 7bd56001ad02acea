/* The high-score file: row 0 of the block is the signature, rows 1 to 5 one score each (three
 * letters, a zero, the points as 4 bytes, low byte first). */
#include "scores.h"

#include <string.h>

#include <korvex/korvex.h>

#define COLUMNS 16
#define ROWS (1 + SCORES_MAX)
#define POINTS_MAX 99999999u
/* Fifteen characters and the terminating zero fill all 16 columns, so the last column is written
   and compared as 0. */
static const char SIGNATURE[COLUMNS] = "STARFALL SCORES";

/* Rows are gathered in a local table and copied out only once every used row has passed, so each
   failing return leaves the caller's table empty. */
int scores_load(const char* file_name, Table* table, int16_t scratch) {
    memset(table, 0, sizeof *table);
    int16_t width = 0, height = 0;
    layer_clear(scratch);
    int16_t result = image_load(scratch, 0, 0, file_name, NULL, &width, &height);
    if (result == 1) return SCORES_NONE;
    if (result != 0 || width != COLUMNS || height != ROWS) return SCORES_DAMAGED;
    for (int x = 0; x < COLUMNS; ++x)
        if (pixel_get(scratch, (int16_t)x, 0) != (uint8_t)SIGNATURE[x]) return SCORES_DAMAGED;
    Table read = {0};
    for (int row = 1; row < ROWS; ++row) {
        Score s = {{0}, 0};
        for (int i = 0; i < 3; ++i) s.name[i] = (char)pixel_get(scratch, (int16_t)i, (int16_t)row);
        /* Bytes 232, 3, 0, 0 give 232 + 3 * 256 = 1000 points. */
        for (int i = 0; i < 4; ++i)
            s.points |= (uint32_t)pixel_get(scratch, (int16_t)(4 + i), (int16_t)row) << (8 * i);
        if (s.points == 0 && s.name[0] == 0) break; /* the rest is unused */
        for (int i = 0; i < 3; ++i)
            if (s.name[i] < 'A' || s.name[i] > 'Z') return SCORES_DAMAGED;
        /* Equal neighbours pass; only a row with more points than the one above it breaks the
           order. */
        if (s.points > POINTS_MAX ||
            (read.count > 0 && s.points > read.entries[read.count - 1].points))
            return SCORES_DAMAGED;
        read.entries[read.count++] = s;
    }
    *table = read;
    return SCORES_READ;
}

int scores_save(const char* file_name, const Table* table, const uint8_t palette[768],
                int16_t scratch) {
    /* Rows past the table's count are not written below, so this clear keeps old pixels out of
       them; scores_load stops at the first empty row. */
    layer_clear(scratch);
    for (int x = 0; x < COLUMNS; ++x) pixel_set(scratch, (int16_t)x, 0, (uint8_t)SIGNATURE[x]);
    for (int i = 0; i < table->count; ++i) {
        const Score* s = &table->entries[i];
        for (int k = 0; k < 3; ++k)
            pixel_set(scratch, (int16_t)k, (int16_t)(1 + i), (uint8_t)s->name[k]);
        for (int k = 0; k < 4; ++k)
            pixel_set(scratch, (int16_t)(4 + k), (int16_t)(1 + i),
                      (int16_t)((s->points >> (8 * k)) & 255));
    }
    return image_save(scratch, 0, 0, COLUMNS - 1, ROWS - 1, file_name, palette, IMAGE_MEMORY);
}

/* A tie goes below the entries already there: 300 points against 500 and 300 gives place 2. */
int scores_place(const Table* table, uint32_t points) {
    if (points == 0) return -1;
    for (int i = 0; i < table->count; ++i)
        if (points > table->entries[i].points) return i;
    return table->count < SCORES_MAX ? table->count : -1;
}

/* Expects a place from scores_place for the same table, so at most its count, and a name of three
   capitals, which scores_load insists on. */
void scores_insert(Table* table, int place, const char* name, uint32_t points) {
    if (place < 0 || place >= SCORES_MAX) return;
    /* scores_load rejects a file holding more than this. */
    if (points > POINTS_MAX) points = POINTS_MAX;
    /* The slot that gets overwritten: with 5 entries and place 1, entries 1 to 3 move down and
       entry 4 drops out. */
    int last = table->count < SCORES_MAX ? table->count : SCORES_MAX - 1;
    memmove(&table->entries[place + 1], &table->entries[place],
            (size_t)(last - place) * sizeof table->entries[0]);
    memcpy(table->entries[place].name, name, 3);
    table->entries[place].name[3] = 0;
    table->entries[place].points = points;
    if (table->count < SCORES_MAX) ++table->count;
}
