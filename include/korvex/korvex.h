/* Korvex: a game support library for the 320x200 screen with 256 colours.
 *
 * Every operation is a plain C function under its own name. Numbers are 16-bit signed unless
 * stated; yes/no queries answer -1 for yes and 0 for no; operations that can fail return 0 for
 * success and a small positive number per failure, and store the matching error code (see
 * lib_error_text). Memory references are pointers; texts are zero-terminated.
 *
 * Layer numbers: 0 is the screen; 1..n the expanded-memory layers reserved by lib_init;
 * -32768 + s (0x8000 | s) the base-memory layer in slot s = 0..9.
 */
#ifndef KORVEX_KORVEX_H
#define KORVEX_KORVEX_H

#include <stdint.h>

#if defined(_WIN32)
#define KORVEX_API __declspec(dllexport)
#else
#define KORVEX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library state, start-up, shutdown and errors ------------------------------------- */

#define KORVEX_VERSION 0x013D /* 1.61 */
#define LAYER_BASE(slot) ((int16_t)(0x8000 | (slot)))

/* 0 ok; 1 processor check failed; 2 no expanded-memory driver; 3 not enough free expanded
 * memory; 4 already initialised. Reserves 4 pages per layer and sound slot, and
 * user_kb / 16 + 1 pages for the user area when user_kb is not 0. */
KORVEX_API int16_t lib_init(int16_t layers, int16_t sound_slots, uint16_t user_kb);
/* Removes every handler, releases memory and files, returns to text mode. */
KORVEX_API void lib_close(void);
/* Copies the 32-character message of the current error code (blank-padded, no terminator). */
KORVEX_API void lib_error_text(char buffer[32]);
/* One line beginning "Korvex v1.61". */
KORVEX_API const char* lib_id(void);
/* 0x013D: major version in the high byte, minor in the low byte. */
KORVEX_API uint16_t lib_version(void);

/* Internal services shared by the file operations, exported for tools and tests. */
KORVEX_API void critical_error_guard_arm(void);
KORVEX_API void critical_error_guard_disarm(void);
/* One byte between an open file and the library's file byte; 0 = ok, 1 = the system failed.
 * A read at the end of the file succeeds and leaves the byte as it was. */
KORVEX_API int16_t file_byte_read(uint16_t file);
KORVEX_API int16_t file_byte_write(uint16_t file);
KORVEX_API uint8_t file_byte_get(void);
KORVEX_API void file_byte_set(uint8_t value);
/* Sorts count records of record_size bytes by the signed 16-bit key at key_offset. */
KORVEX_API void record_sort(void* records, int16_t count, int16_t record_size, int16_t key_offset);

/* ---- Layers --------------------------------------------------------------------------- */

/* The layer's 64,000 pixels; valid until the next mapping of the expanded-memory window. */
KORVEX_API uint8_t* layer_map(int16_t layer);
KORVEX_API uint8_t* layer_address(int16_t layer);
/* Maps logical pages first_page .. first_page + 3 into the window and records first_page. */
KORVEX_API void ems_window_map(uint16_t first_page);
KORVEX_API void layer_copy(int16_t source, int16_t destination);
KORVEX_API void layer_clear(int16_t layer);
/* The new cleared layer's memory, or NULL with error code 7. */
KORVEX_API uint8_t* base_layer_alloc(int16_t slot);
/* Moves between the caller's bytes and the expanded-memory user area; 0 or status << 8. */
KORVEX_API uint16_t ems_area_get(void* destination, uint32_t user_offset, uint16_t length);
KORVEX_API uint16_t ems_area_put(const void* source, uint32_t user_offset, uint16_t length);

/* ---- Video mode and retrace ----------------------------------------------------------- */

KORVEX_API void vga_init(void);
KORVEX_API void text_mode_set(void);
/* Returns at the start of the n-th vertical retrace after the call (n from 1). */
KORVEX_API void retrace_wait(uint16_t n);

/* ---- Keyboard ------------------------------------------------------------------------- */

#define KEY_ESC 0x01
#define KEY_CTRL 0x1D
#define KEY_LSHIFT 0x2A
#define KEY_RSHIFT 0x36
#define KEY_ALT 0x38
#define KEY_SPACE 0x39
#define KEY_UP 0x48
#define KEY_LEFT 0x4B
#define KEY_RIGHT 0x4D
#define KEY_DOWN 0x50

KORVEX_API void keyboard_install(void);
KORVEX_API void keyboard_remove(void);
/* The handler itself: takes one byte from the keyboard controller. */
KORVEX_API void keyboard_interrupt(void);
/* -1 while the key with this scan code (0..127) is held. */
KORVEX_API int16_t key_down(int16_t code);
/* Scan code of the next key pressed and released; -1 at once without the handler. */
KORVEX_API int16_t key_wait(void);
/* Returns after the key (-1: any key) has been pressed and released. */
KORVEX_API void key_wait_for(int16_t code);
/* The key map's character for the scan code, from the shifted half when shifted is not 0. */
KORVEX_API uint8_t key_char(int16_t code, int16_t shifted);
/* The character of the first held key once it is released; 0 when no key is held. */
KORVEX_API uint8_t key_read(void);

/* ---- Drawing: clip box, pixels, lines, shapes, sprites, rotation, blits, collision -------- */

/* ---- Palette ------------------------------------------------------------------------------ */

/* ---- Mouse -------------------------------------------------------------------------------- */

/* Positions are screen pixels: the service counts 640 columns in this mode, so x is doubled on
 * the way to it and halved on the way back. lib_init finds the driver and registers mouse_event;
 * the queries read what the last event stored (0 until the first). Without a driver the queries
 * answer 0 and the other operations do nothing. */

/* The default pointer, an arrow with its tip at the hot spot (0, 0): 16 words of screen (AND)
 * mask, then 16 words of pointer (XOR) mask, one little-endian word per row, bit 15 leftmost. */
KORVEX_API extern const uint8_t MOUSE_POINTER_DEFAULT[64];

/* -1 when lib_init found a mouse driver. */
KORVEX_API int16_t mouse_present(void);
/* The pointer, 0..319 and 0..199. */
KORVEX_API int16_t mouse_x(void);
KORVEX_API int16_t mouse_y(void);
/* -1 while the button is down. */
KORVEX_API int16_t mouse_left(void);
KORVEX_API int16_t mouse_right(void);
/* Places the pointer; the queries answer the new place at once. */
KORVEX_API void mouse_move(int16_t x, int16_t y);
/* Show and hide are not counted: one hide undoes any number of shows. */
KORVEX_API void mouse_show(void);
KORVEX_API void mouse_hide(void);
/* Keeps the pointer inside x1..x2, y1..y2. */
KORVEX_API void mouse_range(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/* The pointer's 64 bytes of masks (as MOUSE_POINTER_DEFAULT) and the pixel that points. */
KORVEX_API void mouse_shape(int16_t hot_x, int16_t hot_y, const uint8_t masks[64]);
/* Counts of movement per 8 pixels, horizontal and vertical (the defaults are 16, 16). */
KORVEX_API void mouse_speed(int16_t horizontal, int16_t vertical);
/* Back to the whole screen, the default pointer and speed. */
KORVEX_API void mouse_reset(void);
/* The event callback: the service's x (0..639), y and button bits. */
KORVEX_API void mouse_event(int16_t x, int16_t y, int16_t buttons);

/* ---- Joystick and timer ------------------------------------------------------------------- */

/* ---- Text and fonts ----------------------------------------------------------------------- */

/* ---- Pictures and animation --------------------------------------------------------------- */

/* ---- Blender maps ------------------------------------------------------------------------- */

/* ---- Sound -------------------------------------------------------------------------------- */

/* ---- Datafiles ---------------------------------------------------------------------------- */

/* ---- Disk and directory ------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
