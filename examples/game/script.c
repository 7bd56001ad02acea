/*
 * Turns a text script into a list of timed key and mouse events and feeds them to the headless
 * input calls as frames pass. Each line is checked and its events are appended to one growing
 * array, which is put in frame order when reading ends. Delivery then walks the array with a
 * cursor that does not go back, so loading comes first and frame numbers should rise from call to
 * call. The array, the cursor and the latest line's frame are shared by the whole file until
 * script_free resets them.
 */
#include "script.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <korvex/korvex.h>
#include <korvex/machine_controls.h>

enum Kind { KEY_DOWN, KEY_UP, MOUSE_MOVE, BUTTON_DOWN, BUTTON_UP };

/* Key events use code and extended, mouse moves use x and y; fields a kind does not use are 0. */
typedef struct Event {
    long frame;
    int kind, code, extended, x, y;
} Event;

static Event* events;
static size_t event_count, event_capacity, next_event;
static long line_frame; /* the frame of the latest line */

#define FRAME_LAST 99999999L
#define EVENTS_MAX 1000000

/* Returns 0 when the list cannot grow. Capacity doubles from 64 and the limit is tested before
   doubling, so the last size reached is 1048576, a little over EVENTS_MAX. */
static int add(long frame, int kind, int code, int extended, int x, int y) {
    if (event_count == event_capacity) {
        if (event_capacity >= EVENTS_MAX) return 0;
        size_t capacity = event_capacity ? event_capacity * 2 : 64;
        Event* grown = realloc(events, capacity * sizeof *events);
        if (!grown) return 0;
        events = grown, event_capacity = capacity;
    }
    Event e = {frame, kind, code, extended, x, y};
    events[event_count++] = e;
    return 1;
}

static const struct {
    const char* name;
    int code, extended;
} KEYS[] = {{"esc", KVX_KEY_ESC, 0},
            {"enter", KVX_KEY_ENTER, 0},
            {"space", KVX_KEY_SPACE, 0},
            {"ctrl", KVX_KEY_CTRL, 0},
            {"backspace", KVX_KEY_BACKSPACE, 0},
            {"left", KVX_KEY_LEFT, 1},
            {"right", KVX_KEY_RIGHT, 1},
            {"up", KVX_KEY_UP, 1},
            {"down", KVX_KEY_DOWN, 1}};
/* A letter's index is its distance from Q's scan code, and the zeros stand for the codes between
   the letter rows: a is at 14, z at 28. The zeros cannot match, as only a to z are looked up. */
static const char LETTER_ROWS[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";

/* A decimal number from min to max. */
static int number(const char* word, long min, long max, long* out) {
    /* Nine digits at most fit a 32-bit long, so atol cannot overflow; a sign fails the digit test. */
    if (!*word || strlen(word) > 9) return 0;
    for (const char* p = word; *p; ++p)
        if (!isdigit((unsigned char)*p)) return 0;
    *out = atol(word);
    return *out >= min && *out <= max;
}

static int key(const char* word, int* code, int* extended) {
    long n;
    *extended = 0;
    /* Numbers are tried first, so a lone digit such as 5 is a scan code, not the key with that
       digit. */
    if (number(word, 1, 127, &n)) return *code = (int)n, 1;
    for (size_t i = 0; i < sizeof KEYS / sizeof KEYS[0]; ++i)
        if (strcmp(word, KEYS[i].name) == 0)
            return *code = KEYS[i].code, *extended = KEYS[i].extended, 1;
    if (strlen(word) == 1 && word[0] >= 'a' && word[0] <= 'z')
        for (size_t i = 0; i < sizeof LETTER_ROWS; ++i)
            if (LETTER_ROWS[i] == word[0]) return *code = KVX_KEY_Q + (int)i, 1;
    return 0;
}

/* Returns 1 for a line taken or blank, 0 with the reason in `what`. The line is cut up in place by
   strtok. */
static int line_parse(char* line, const char** what) {
    char* hash = strchr(line, '#');
    if (hash) *hash = 0;
    char* words[5];
    int n = 0;
    for (char* w = strtok(line, " \t\r\n"); w; w = strtok(NULL, " \t\r\n")) {
        if (n == 5) return *what = "too many words", 0;
        words[n++] = w;
    }
    if (n == 0) return 1;
    long frame, x, y;
    int code, extended;
    if (!number(words[0], 0, FRAME_LAST, &frame)) return *what = "a frame number first", 0;
    if (frame < line_frame) return *what = "frames must not go back", 0;
    line_frame = frame;
    *what = "cannot hold more events";
    if (n == 3 &&
        (!strcmp(words[1], "down") || !strcmp(words[1], "up") || !strcmp(words[1], "tap"))) {
        if (!key(words[2], &code, &extended)) return *what = "unknown key", 0;
        if (words[1][0] == 'u') return add(frame, KEY_UP, code, extended, 0, 0);
        if (!add(frame, KEY_DOWN, code, extended, 0, 0)) return 0;
        /* A tap at frame 10 is a press at 10 and a release at 11. */
        return words[1][0] == 'd' || add(frame + 1, KEY_UP, code, extended, 0, 0);
    }
    if (n == 4 && !strcmp(words[1], "mouse")) {
        if (!number(words[2], 0, 319, &x) || !number(words[3], 0, 199, &y))
            return *what = "the pointer goes from 0 0 to 319 199", 0;
        return add(frame, MOUSE_MOVE, 0, 0, (int)x, (int)y);
    }
    if (n == 2 && !strcmp(words[1], "click"))
        return add(frame, BUTTON_DOWN, 0, 0, 0, 0) && add(frame + 1, BUTTON_UP, 0, 0, 0, 0);
    return *what = "expected down, up, tap, mouse or click", 0;
}

/* On an error the events of the earlier lines stay in the list until script_free. */
int script_load(const char* file_name, char* error, size_t error_size) {
    FILE* file = fopen(file_name, "r");
    if (!file) {
        snprintf(error, error_size, "%s: cannot open the script", file_name);
        return 1;
    }
    char line[256];
    int number_of_line = 0, status = 0;
    while (fgets(line, sizeof line, file)) {
        ++number_of_line;
        const char* what = "";
        /* A piece without a newline is accepted only at the end of the file, where the last line
           may lack one. */
        if (!strchr(line, '\n') && !feof(file))
            what = "line too long";
        else if (line_parse(line, &what))
            continue;
        snprintf(error, error_size, "%s:%d: %s", file_name, number_of_line, what);
        status = 1;
        break;
    }
    fclose(file);
    /* Into frame order, keeping the file's order within a frame: only a tap's or a click's
     * release can stand before events of an earlier frame. */
    for (size_t i = 1; i < event_count; ++i) {
        Event e = events[i];
        size_t j = i;
        /* The strict comparison keeps events of one frame in file order. After "5 tap a" and "5
           down b", the press of b moves ahead of the release at frame 6 but stays behind the press
           of a. */
        for (; j > 0 && events[j - 1].frame > e.frame; --j) events[j] = events[j - 1];
        events[j] = e;
    }
    return status;
}

/* Events of frames that were passed over are delivered late rather than lost, since everything up
   to `frame` goes out. */
void script_deliver(long frame) {
    for (; next_event < event_count && events[next_event].frame <= frame; ++next_event) {
        const Event* e = &events[next_event];
        switch (e->kind) {
        case KEY_DOWN: headless_key_press((uint8_t)e->code, (int16_t)e->extended); break;
        case KEY_UP: headless_key_release((uint8_t)e->code, (int16_t)e->extended); break;
        case MOUSE_MOVE: headless_mouse_move((int16_t)e->x, (int16_t)e->y); break;
        case BUTTON_DOWN: headless_mouse_button(0, 1); break;
        case BUTTON_UP: headless_mouse_button(0, 0); break;
        }
    }
}

void script_free(void) {
    free(events);
    events = NULL;
    event_count = event_capacity = next_event = 0;
    line_frame = 0;
}
