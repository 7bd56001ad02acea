/* Scripted input for tests and recordings, one event a line:
 *
 *   FRAME down KEY | up KEY | tap KEY    a key pressed, released, or pressed for one frame;
 *                                        KEY a scan code in decimal or one of esc enter space
 *                                        ctrl backspace left right up down and the letters a-z
 *   FRAME mouse X Y                      the pointer to screen pixel X, Y
 *   FRAME click                          the left button pressed for one frame
 *   # ...                                a comment
 *
 * The events of frame N reach the game before frame N reads its controls. */
#ifndef STARFALL_SCRIPT_H
#define STARFALL_SCRIPT_H

#include <stddef.h>

/* 0 read; otherwise one line in `error`, "FILE:LINE: what". */
int script_load(const char* file_name, char* error, size_t error_size);
void script_deliver(long frame);
void script_free(void);

#endif
