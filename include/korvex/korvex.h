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

/* A palette is 768 bytes: red, green and blue of entries 0 to 255, each 0 to 63. The display's
 * palette lives in the colour registers, which keep 6 bits of every value written; none of these
 * operations fails or touches the error code. */
KORVEX_API void palette_color_set(int16_t index, int16_t red, int16_t green, int16_t blue);
KORVEX_API void palette_color_get(int16_t index, int16_t* red, int16_t* green, int16_t* blue);
/* The entry at least as close as every earlier choice in each channel separately (a closer total
 * alone does not win); ties go to the later entry. Searches the display's palette, or one in
 * memory. */
KORVEX_API int16_t palette_find_color(int16_t red, int16_t green, int16_t blue);
KORVEX_API int16_t palette_find_color_in(const uint8_t* palette, int16_t red, int16_t green,
                                         int16_t blue);
KORVEX_API void palette_set(const uint8_t* palette);
KORVEX_API void palette_get(uint8_t* palette);
/* Fades move every channel one unit toward its target per pass, one pass per vertical retrace,
 * and return after a pass that changes nothing. Targets count in the registers' 6 bits (a value
 * v fades toward v & 63, where palette_set would put it), so every fade ends. The step forms
 * make one pass at once, for callers that fade while they draw. */
KORVEX_API void palette_fade_to(const uint8_t* palette);
KORVEX_API void palette_fade_step(const uint8_t* palette);
KORVEX_API void palette_fade_to_color(int16_t red, int16_t green, int16_t blue);
KORVEX_API void palette_fade_color_step(int16_t red, int16_t green, int16_t blue);
/* All 768 values to 0. */
KORVEX_API void palette_clear(void);
/* Entries first..last (8-bit indices, first <= last) one place: direction 0 moves colours up an
 * index with the last wrapping to first; any other direction moves them down, the first wrapping
 * to last. */
KORVEX_API void palette_rotate(int16_t first, int16_t last, int16_t direction);

/* ---- Mouse -------------------------------------------------------------------------------- */

/* ---- Joystick and timer ------------------------------------------------------------------- */

/* ---- Text and fonts ----------------------------------------------------------------------- */

/* ---- Pictures and animation --------------------------------------------------------------- */

/* Picture files: the library's memory-image format (first byte 0xFD: a full-screen dump or a
 * sprite block, then the palette as stored), 8-bit uncompressed BMP and 8-bit single-plane PCX.
 * Palettes hold 0 to 63 per value; BMP and PCX store 0 to 255 and are divided or multiplied by 4.
 */
#define IMAGE_MEMORY 0
#define IMAGE_BMP 1
#define IMAGE_PCX 2

/* Reads a picture with its top-left pixel at (x, y) of the layer, its palette into 768 bytes and
 * its size into width and height (any of the three may be NULL). Pixels that fall outside the
 * layer's 320x200 are dropped. BMP: any info-header size, the pixel-data offset of the header,
 * colour tables of fewer than 256 entries (the other palette entries keep their values), rows
 * bottom-up or top-down. PCX: lines of the header's bytes per line when that is at least the
 * width, else the width rounded up to even.
 *   0  read
 *   1  error 4, the file cannot be opened
 *   2  error 5, a read or seek failed or the file ends before its data; what was read stays
 *   3  error 11, not one of the formats, or a header this reader refuses (BMP other than 8 bits,
 *      1 plane and no compression; PCX other than version 5, run-length coded, 8 bits in 1
 *      plane; sizes below 1 or above 32767; a header cut short); nothing is written */
KORVEX_API int16_t image_load(int16_t layer, int16_t x, int16_t y, const char* file_name,
                              uint8_t* palette, int16_t* width, int16_t* height);
/* Writes the rectangle (x1, y1)-(x2, y2) of the layer, inclusive and clipped to the layer, with
 * the palette: format IMAGE_MEMORY (the full-screen form for the whole layer, a sprite block for
 * any other rectangle), IMAGE_BMP, or any other value PCX.
 *   0  written
 *   1  error 9, the file cannot be created, or nothing of the rectangle lies on the layer (no
 *      file is made)
 *   2  error 10, a write failed (the partial file stays) */
KORVEX_API int16_t image_save(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              const char* file_name, const uint8_t* palette, int16_t format);

/* ---- Blender maps ------------------------------------------------------------------------- */

/* ---- Sound -------------------------------------------------------------------------------- */

/* ---- Datafiles ---------------------------------------------------------------------------- */

/* ---- Disk and directory ------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
