/* Korvex: a game support library for the 320x200 screen with 256 colours.
 *
 * Every operation is a plain C function under its own name. Numbers are 16-bit signed unless
 * stated; yes/no queries answer -1 for yes and 0 for no; operations that can fail return 0 for
 * success and a small positive number per failure, and store the matching error code (see
 * lib_error_text). Memory references are pointers; texts are zero-terminated.
 *
 * Null pointers, one rule for every operation: a null file name is a file that cannot be
 * opened or created (the operation's own result and error code for that); a null buffer,
 * block, text or output makes the operation do nothing with it (a query then answers 0). What
 * a non-null pointer points at is trusted: a palette is 768 bytes, a font FONT_RECORD_SIZE, a
 * sprite block's header is taken as it stands and the caller supplies the sprite_size bytes it
 * describes.
 *
 * The host running out of memory or threads. The library makes its model of the PC on first
 * use; when the host cannot give it what it needs, lib_init answers 3 (error 3, as for too
 * little expanded memory) and the next call tries again, lib_close and lib_error_text work as
 * ever, and any other operation that needs it ends the program with one line and status 1. So
 * does a queue of input or timed events that can no longer grow. Elsewhere memory that cannot be
 * had is the operation's own failure for it (error 7 where it has one), and no operation lets an
 * exception out.
 *
 * Layer numbers: 0 is the screen; 1..n the expanded-memory layers reserved by lib_init;
 * -32768 + s (0x8000 | s) the base-memory layer in slot s = 0..9.
 */
#ifndef KORVEX_KORVEX_H
#define KORVEX_KORVEX_H

#include <stdint.h>

/* The library's own build defines KORVEX_BUILDING and exports; a program imports from the DLL
 * unless it links the static library (KORVEX_STATIC). On ELF both sides take default
 * visibility, and the shared library's version script keeps everything else local. */
#if defined(_WIN32)
#if defined(KORVEX_BUILDING)
#define KORVEX_API __declspec(dllexport)
#elif defined(KORVEX_STATIC)
#define KORVEX_API
#else
#define KORVEX_API __declspec(dllimport)
#endif
#else
#define KORVEX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library state, start-up, shutdown and errors ------------------------------------- */

#define KORVEX_VERSION 0x013D /* 1.61: the word lib_version answers */
/* The number of the base-memory layer in slot 0..9 (see base_layer_alloc). */
#define LAYER_BASE(slot) ((int16_t)(0x8000 | (slot)))

/* 0 ok; 1 processor check failed; 2 no expanded-memory driver; 3 not enough free expanded
 * memory (or none of the host's for the library's machine); 4 already initialised. Reserves 4 pages
 * per layer and sound slot, and user_kb / 16 + 1 pages for the user area when user_kb is not 0. */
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

/* The library's file byte, as file_byte_read left it; and set it for file_byte_write. */
KORVEX_API uint8_t file_byte_get(void);
KORVEX_API void file_byte_set(uint8_t value);
/* Sorts count records of record_size bytes by the signed 16-bit key at key_offset; a key that
 * does not lie wholly inside the record (a negative size or offset included) sorts nothing. */
KORVEX_API void record_sort(void* records, int16_t count, int16_t record_size, int16_t key_offset);

/* ---- Layers --------------------------------------------------------------------------- */

/* The layer's 64,000 pixels; valid until the next mapping of the expanded-memory window. */
KORVEX_API uint8_t* layer_map(int16_t layer);

/* The same address as layer_map, offered to outside callers. */
KORVEX_API uint8_t* layer_address(int16_t layer);
/* Maps logical pages first_page .. first_page + 3 into the window and records first_page. */
KORVEX_API void ems_window_map(uint16_t first_page);

/* Copies every pixel of the source layer onto the destination layer. */
KORVEX_API void layer_copy(int16_t source, int16_t destination);
/* Sets every pixel of the layer to colour 0. */
KORVEX_API void layer_clear(int16_t layer);
/* The new cleared layer's memory, or NULL with error code 7. */
KORVEX_API uint8_t* base_layer_alloc(int16_t slot);
/* Moves between the caller's bytes and the expanded-memory user area; 0 or status << 8. */
KORVEX_API uint16_t ems_area_get(void* destination, uint32_t user_offset, uint16_t length);
KORVEX_API uint16_t ems_area_put(const void* source, uint32_t user_offset, uint16_t length);

/* ---- Video mode and retrace ----------------------------------------------------------- */

/* Switches to the 320x200 256-colour mode (afresh on every call: the screen cleared, the
 * palette reset) and prepares the mouse for it. Needs no lib_init, but without it no mouse is
 * known. */
KORVEX_API void vga_init(void);
/* Switches to 80x25 text mode; lib_close after it does not switch again. */
KORVEX_API void text_mode_set(void);
/* Returns at the start of the n-th vertical retrace after the call (n from 1). */
KORVEX_API void retrace_wait(uint16_t n);

/* ---- Keyboard ------------------------------------------------------------------------- */

/* Scan codes (set 1) of every key, the key_state entry each sets. The grey keys (sent after
 * E0h) share the entries of the keys they double: grey Enter is KVX_KEY_ENTER, the right Ctrl
 * and Alt KVX_KEY_CTRL and KVX_KEY_ALT, grey / KVX_KEY_SLASH, and the cursor and editing block
 * the keypad's. The prefix keeps the names apart from those of <linux/input.h>. */
#define KVX_KEY_ESC 0x01
#define KVX_KEY_1 0x02
#define KVX_KEY_2 0x03
#define KVX_KEY_3 0x04
#define KVX_KEY_4 0x05
#define KVX_KEY_5 0x06
#define KVX_KEY_6 0x07
#define KVX_KEY_7 0x08
#define KVX_KEY_8 0x09
#define KVX_KEY_9 0x0A
#define KVX_KEY_0 0x0B
#define KVX_KEY_MINUS 0x0C
#define KVX_KEY_EQUALS 0x0D
#define KVX_KEY_BACKSPACE 0x0E
#define KVX_KEY_TAB 0x0F
#define KVX_KEY_Q 0x10
#define KVX_KEY_W 0x11
#define KVX_KEY_E 0x12
#define KVX_KEY_R 0x13
#define KVX_KEY_T 0x14
#define KVX_KEY_Y 0x15
#define KVX_KEY_U 0x16
#define KVX_KEY_I 0x17
#define KVX_KEY_O 0x18
#define KVX_KEY_P 0x19
#define KVX_KEY_LBRACKET 0x1A
#define KVX_KEY_RBRACKET 0x1B
#define KVX_KEY_ENTER 0x1C
#define KVX_KEY_CTRL 0x1D
#define KVX_KEY_A 0x1E
#define KVX_KEY_S 0x1F
#define KVX_KEY_D 0x20
#define KVX_KEY_F 0x21
#define KVX_KEY_G 0x22
#define KVX_KEY_H 0x23
#define KVX_KEY_J 0x24
#define KVX_KEY_K 0x25
#define KVX_KEY_L 0x26
#define KVX_KEY_SEMICOLON 0x27
#define KVX_KEY_APOSTROPHE 0x28
#define KVX_KEY_GRAVE 0x29
#define KVX_KEY_LSHIFT 0x2A
#define KVX_KEY_BACKSLASH 0x2B
#define KVX_KEY_Z 0x2C
#define KVX_KEY_X 0x2D
#define KVX_KEY_C 0x2E
#define KVX_KEY_V 0x2F
#define KVX_KEY_B 0x30
#define KVX_KEY_N 0x31
#define KVX_KEY_M 0x32
#define KVX_KEY_COMMA 0x33
#define KVX_KEY_PERIOD 0x34
#define KVX_KEY_SLASH 0x35
#define KVX_KEY_RSHIFT 0x36
#define KVX_KEY_KP_MULTIPLY 0x37
#define KVX_KEY_ALT 0x38
#define KVX_KEY_SPACE 0x39
#define KVX_KEY_CAPSLOCK 0x3A
#define KVX_KEY_F1 0x3B
#define KVX_KEY_F2 0x3C
#define KVX_KEY_F3 0x3D
#define KVX_KEY_F4 0x3E
#define KVX_KEY_F5 0x3F
#define KVX_KEY_F6 0x40
#define KVX_KEY_F7 0x41
#define KVX_KEY_F8 0x42
#define KVX_KEY_F9 0x43
#define KVX_KEY_F10 0x44
#define KVX_KEY_NUMLOCK 0x45
#define KVX_KEY_SCROLLLOCK 0x46
#define KVX_KEY_KP_7 0x47
#define KVX_KEY_KP_8 0x48
#define KVX_KEY_KP_9 0x49
#define KVX_KEY_KP_MINUS 0x4A
#define KVX_KEY_KP_4 0x4B
#define KVX_KEY_KP_5 0x4C
#define KVX_KEY_KP_6 0x4D
#define KVX_KEY_KP_PLUS 0x4E
#define KVX_KEY_KP_1 0x4F
#define KVX_KEY_KP_2 0x50
#define KVX_KEY_KP_3 0x51
#define KVX_KEY_KP_0 0x52
#define KVX_KEY_KP_PERIOD 0x53
#define KVX_KEY_102ND 0x56 /* the extra key beside left Shift on 102-key boards */
#define KVX_KEY_F11 0x57
#define KVX_KEY_F12 0x58
/* Grey keys: the keypad entries they share. */
#define KVX_KEY_HOME 0x47
#define KVX_KEY_UP 0x48
#define KVX_KEY_PAGEUP 0x49
#define KVX_KEY_LEFT 0x4B
#define KVX_KEY_RIGHT 0x4D
#define KVX_KEY_END 0x4F
#define KVX_KEY_DOWN 0x50
#define KVX_KEY_PAGEDOWN 0x51
#define KVX_KEY_INSERT 0x52
#define KVX_KEY_DELETE 0x53
#define KVX_KEY_KP_ENTER 0x1C
#define KVX_KEY_KP_DIVIDE 0x35
#define KVX_KEY_RCTRL 0x1D
#define KVX_KEY_RALT 0x38
#define KVX_KEY_LWIN 0x5B
#define KVX_KEY_RWIN 0x5C
#define KVX_KEY_MENU 0x5D

/* The earlier unprefixed names (KEY_ESC ...), for programs that define
 * KORVEX_UNPREFIXED_KEY_NAMES before including this header; they clash with <linux/input.h>. */
#ifdef KORVEX_UNPREFIXED_KEY_NAMES
#define KEY_ESC KVX_KEY_ESC
#define KEY_CTRL KVX_KEY_CTRL
#define KEY_LSHIFT KVX_KEY_LSHIFT
#define KEY_RSHIFT KVX_KEY_RSHIFT
#define KEY_ALT KVX_KEY_ALT
#define KEY_SPACE KVX_KEY_SPACE
#define KEY_UP KVX_KEY_UP
#define KEY_LEFT KVX_KEY_LEFT
#define KEY_RIGHT KVX_KEY_RIGHT
#define KEY_DOWN KVX_KEY_DOWN
#endif

/* Installs the library's keyboard handler (keyboard_interrupt) on vector 09h: from then on
 * key_down reflects the keyboard. Does nothing when it is installed already. */
KORVEX_API void keyboard_install(void);
/* Puts the system's handler back; does nothing when the library's is not installed. */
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

/* Drawing takes a layer number first and writes colours as their low byte. Clipped operations
 * write only inside the clip box (and never outside the layer, wherever the box was set);
 * unclipped ones write only the part of their figure that lies on the layer. Sprite blocks:
 * a word width * 8, a word height, then width * height pixels row by row (sprite_size bytes).
 * With solid mode off, colour 0 of a block is transparent. Nothing here reports an error. */

#define FLIP_HORIZONTAL 1 /* sprite_put_flipped: mirrored left to right */
#define FLIP_VERTICAL 2   /* sprite_put_flipped: mirrored top to bottom */
#define PUT_AND 1         /* sprite_put_bitwise: layer pixel AND block pixel */
#define PUT_OR 2          /* sprite_put_bitwise: layer pixel OR block pixel */
#define PUT_XOR 3         /* sprite_put_bitwise: layer pixel XOR block pixel */
#define SCROLL_UP 0       /* region_scroll: one pixel up (so does any unknown value) */
#define SCROLL_DOWN 1     /* region_scroll: one pixel down */
#define SCROLL_LEFT 2     /* region_scroll: one pixel left */
#define SCROLL_RIGHT 3    /* region_scroll: one pixel right */

/* The inclusive clip box from the two corners in either order; stored as given. */
KORVEX_API void clip_box_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/* Writes the pixel when it lies inside the clip box. */
KORVEX_API void pixel_set(int16_t layer, int16_t x, int16_t y, int16_t colour);
/* The pixel's colour, 0 to 255, whatever the clip box; 0 off the layer. */
KORVEX_API int16_t pixel_get(int16_t layer, int16_t x, int16_t y);
/* Both ends included. */
KORVEX_API void line_draw(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          int16_t colour);
/* Colours first .. last in equal bands along the line (a falling ramp stops short of last). */
KORVEX_API void line_draw_gradient(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                   int16_t first, int16_t last);
/* Outline around (cx, cy); a negative radius draws nothing. */
KORVEX_API void ellipse_draw(int16_t layer, int16_t cx, int16_t cy, int16_t rx, int16_t ry,
                             int16_t colour);
/* Rectangle outline and filled rectangle from two corners in either order; no clip box. */
KORVEX_API void box_draw(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         int16_t colour);
KORVEX_API void box_fill(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         int16_t colour);
/* Fills the whole 4-connected area of the seed's colour inside the clip box. */
KORVEX_API void area_fill(int16_t layer, int16_t x, int16_t y, int16_t colour);

/* Solid mode on: colour 0 of a block is drawn like any other colour by the put operations
 * (not by sprite_put_silhouette, and sprite_put_fast draws every pixel either way). */
KORVEX_API void solid_mode_on(void);
/* Solid mode off (the start): colour 0 of a block is transparent. */
KORVEX_API void solid_mode_off(void);
/* (x2 - x1 + 1) * (y2 - y1 + 1) + 4: the bytes sprite_get writes for the rectangle. */
KORVEX_API uint16_t sprite_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/* Cuts the rectangle (x1 <= x2, y1 <= y2, at most 320 x 200; pixels off the layer read as 0)
 * into block; any other rectangle writes nothing. */
KORVEX_API void sprite_get(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           void* block);
/* Draws the block with its top-left pixel at (x, y); the first 255 rows at most. */
KORVEX_API void sprite_put(int16_t layer, int16_t x, int16_t y, const void* block);
/* Every pixel, colour 0 too, no clip box. */
KORVEX_API void sprite_put_fast(int16_t layer, int16_t x, int16_t y, const void* block);
/* mode: FLIP_HORIZONTAL, FLIP_VERTICAL or both. */
KORVEX_API void sprite_put_flipped(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t mode);
/* colour wherever the block is not 0. */
KORVEX_API void sprite_put_silhouette(int16_t layer, int16_t x, int16_t y, const void* block,
                                      int16_t colour);
/* mode: PUT_AND, PUT_OR, anything else exclusive or. */
KORVEX_API void sprite_put_bitwise(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t mode);
/* Even rows draw the columns whose bit (column mod 8) of pattern is 1, odd rows the others. */
KORVEX_API void sprite_put_pattern(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t pattern);
/* Draws source into destination at column x, row y, clipped to the destination block. */
KORVEX_API void sprite_put_into(void* destination, int16_t x, int16_t y, const void* source);

/* 256 * cos(2 pi k / 256), rounded: the sines and cosines of byte angles. */
KORVEX_API extern const int16_t COS_TABLE[256];
/* Byte angle (0 up, 64 right, 128 down, 192 left) from the first point to the second. */
KORVEX_API int16_t angle_of(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/* The block turned clockwise by angle (low byte) about its middle pixel and scaled by
 * scale percent, inside its own rectangle at (x, y). Scale 0 draws nothing. */
KORVEX_API void sprite_put_rotated(int16_t layer, int16_t x, int16_t y, const void* block,
                                   int16_t angle, uint16_t scale);
/* The block stretched to new_width x new_height at (x, y). A size of 0 draws nothing. */
KORVEX_API void sprite_put_scaled(int16_t layer, int16_t x, int16_t y, const void* block,
                                  uint16_t new_width, uint16_t new_height);

/* Whole layers: non-zero source pixels onto the destination; or every destination pixel the
 * low byte of colours where the source is not 0 and the high byte where it is. */
KORVEX_API void layer_copy_transparent(int16_t source, int16_t destination);
KORVEX_API void layer_copy_mask(int16_t source, int16_t destination, uint16_t colours);
/* The source rectangle (x1 <= x2, y1 <= y2) drawn at (x, y) of the destination, clipped; colour
 * 0 left out unless solid mode is on. Source pixels off the layer are left out too. */
KORVEX_API void block_copy(int16_t source, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           int16_t destination, int16_t x, int16_t y);
/* The layer's 64,000 bytes moved by dy * 320 + dx as one run; vacated bytes keep their values. */
KORVEX_API void layer_scroll(int16_t layer, int16_t dx, int16_t dy);
/* The rectangle's contents moved one pixel in direction (SCROLL_UP for unknown values). */
KORVEX_API void region_scroll(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              int16_t direction);

/* 0: sprite_collide compares rectangles; anything else (low byte): pixels. */
KORVEX_API void collision_mode_set(int16_t mode);
/* -1 when the two blocks placed at (x1, y1) and (x2, y2) touch, 0 otherwise. */
KORVEX_API int16_t sprite_collide(int16_t x1, int16_t y1, const void* block1, int16_t x2,
                                  int16_t y2, const void* block2);
/* The first non-zero layer pixel under a non-zero block pixel inside the clip box, or 0. */
KORVEX_API int16_t sprite_collide_layer(int16_t layer, int16_t x, int16_t y, const void* block);

/* ---- Palette ------------------------------------------------------------------------------ */

/* A palette is 768 bytes: red, green and blue of entries 0 to 255, each 0 to 63. The display's
 * palette lives in the colour registers, which keep 6 bits of every value written; none of these
 * operations fails or touches the error code. */

/* One entry of the display's palette, set or read. */
KORVEX_API void palette_color_set(int16_t index, int16_t red, int16_t green, int16_t blue);
KORVEX_API void palette_color_get(int16_t index, int16_t* red, int16_t* green, int16_t* blue);
/* The entry at least as close as every earlier choice in each channel separately (a closer total
 * alone does not win); ties go to the later entry. Searches the display's palette, or one in
 * memory. */
KORVEX_API int16_t palette_find_color(int16_t red, int16_t green, int16_t blue);
KORVEX_API int16_t palette_find_color_in(const uint8_t* palette, int16_t red, int16_t green,
                                         int16_t blue);

/* The whole display palette from 768 bytes, or into them. */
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

/* The game port's two sticks, 0 = A and 1 = B (other numbers answer 0). lib_init polls once;
 * joystick_poll reads both sticks again. An axis count is the number of port reads for which
 * the axis's one-shot still ran, less one: about 79 all the way left or up, 439 centred and 799
 * all the way right or down. A stick that does not answer within 65,535 reads is not marked
 * present and its counts read 65,534. The queries answer what the latest poll found. */

/* Reads both sticks again. */
KORVEX_API void joystick_poll(void);
/* -1 once a poll has found the stick (it stays found), 0 before. */
KORVEX_API int16_t joystick_present(int16_t stick);

/* The stick's axis counts at the latest poll (79 left or up, 439 centred, 799 right or down). */
KORVEX_API uint16_t joystick_x(int16_t stick);
KORVEX_API uint16_t joystick_y(int16_t stick);
/* -1 when the button was down at the latest poll. */
KORVEX_API int16_t joystick_button1(int16_t stick);
KORVEX_API int16_t joystick_button2(int16_t stick);

/* Speeds the timer interrupt up to rate interrupts a second (below 19: the standard 18.2) and
 * installs the library's handler on the first call; the system's clock keeps its own rate on
 * average. The rate reached is 1,193,181 / (1,193,181 / rate): 60 gives 60.001. lib_close puts
 * the system's handler and the standard rate back. */
KORVEX_API void timer_set(uint16_t rate);
/* -1 when at least one timer interrupt came since the previous call, else 0; 0 while
 * timer_set has not been called. A service point: a loop waiting on it sees every tick. */
KORVEX_API int16_t timer_tick(void);
/* The handler itself, entered through vector 08h. */
KORVEX_API void timer_interrupt(void);

/* ---- Text and fonts ----------------------------------------------------------------------- */

/* Style bits of text_print and text_style_set; bits 6 and 7 have no effect. */
#define STYLE_BACKGROUND 1    /* the text's box filled with the background colour first */
#define STYLE_BOLD 2          /* every glyph pixel again one to its right; cells 1 wider */
#define STYLE_ITALIC 4        /* upper rows shifted right */
#define STYLE_UNDERLINE 8     /* a line in the text colour on the row below the glyphs */
#define STYLE_BLEND 16        /* glyph, box and underline blended through map text_blender */
#define STYLE_TEXTURE 32      /* glyph pixels coloured from the 8 x 8 texture */
#define STYLE_KEEP 255        /* text_print's style argument: keep the current style */
#define TEXT_CENTRE (-32768)  /* text_print's x: centred between clip_x1 and clip_x2 */
#define FONT_RECORD_SIZE 2305 /* 2,048 glyph bytes, 256 widths, 1 height: a font file too */

/* Draws the text with the top-left corner of its first cell at (x, y), clipped by the clip
 * box, in the low byte of colour. The low byte of style, unless it is STYLE_KEEP, is the
 * style for this call only. Blended pixels whose colour the map does not cover, or with a map
 * that is not active, are drawn unblended. */
KORVEX_API void text_print(int16_t layer, const char* text, int16_t x, int16_t y, int16_t colour,
                           int16_t style);
/* The current style (its low byte: STYLE_* bits). */
KORVEX_API void text_style_set(int16_t style);
/* The colour (low byte) of the STYLE_BACKGROUND box. */
KORVEX_API void text_background_set(int16_t colour);
/* Pixels added between two characters; may be negative. */
KORVEX_API void text_spacing_set(int16_t pixels);
/* The first 64 pixel bytes of the sprite block (its bytes 4 to 67) become the texture. */
KORVEX_API void text_texture_set(const uint8_t* block);
/* The blender map that STYLE_BLEND draws through. */
KORVEX_API void text_blender_set(int16_t map);

/* The platform's 8 x 8 set, every width and the height 8; also clears the text style. */
KORVEX_API void font_builtin(void);
/* Copies FONT_RECORD_SIZE bytes into the current font. Heights above 8 draw as 8. */
KORVEX_API void font_set(const uint8_t* font);
/* 0 loaded (a short file replaces the start of the font only); 1 cannot open (error 4);
 * 2 reading failed (error 5; the font may be partly replaced). */
KORVEX_API int16_t font_load(const char* name);
/* Pixels from the start of the text to where a following text would begin (the spacing after
 * the last character counted), under the current font and style; a width beyond the 16-bit
 * range answers -32768 or 32767. */
KORVEX_API int16_t text_length(const char* text);

/* ---- Pictures and animation --------------------------------------------------------------- */

/* Picture files: the library's memory-image format (first byte 0xFD: a full-screen dump or a
 * sprite block, then the palette as stored), 8-bit uncompressed BMP and 8-bit single-plane PCX.
 * Palettes hold 0 to 63 per value; BMP and PCX store 0 to 255 and are divided or multiplied by 4.
 */
#define IMAGE_MEMORY 0 /* image_save: the library's memory-image format */
#define IMAGE_BMP 1    /* image_save: 8-bit uncompressed BMP */
#define IMAGE_PCX 2    /* image_save: 8-bit PCX (so is any other value) */

/* Reads a picture with its top-left pixel at (x, y) of the layer, its palette into 768 bytes and
 * its size into width and height (any of the three may be NULL). Pixels that fall outside the
 * layer's 320x200 are dropped. BMP: any info-header size, the OS/2 form (12-byte info header,
 * 3-byte colour entries) too, the pixel-data offset of the header, colour tables of fewer than
 * 256 entries (the other palette entries keep their values), rows bottom-up or top-down. PCX:
 * lines of the header's bytes per line when that is at least the width, else the width rounded
 * up to even.
 *   0  read
 *   1  error 4, the file cannot be opened
 *   2  error 5, a read or seek failed or the file ends before its data; what was read stays
 *   3  error 11, not one of the formats, or a header this reader refuses (BMP other than 8 bits,
 *      1 plane and no compression; PCX other than version 5, run-length coded, 8 bits in 1
 *      plane; sizes below 1 or above 32767, a PCX window's maximum below its minimum; a
 *      full-screen memory image of no data; a header cut short); nothing is written */
KORVEX_API int16_t image_load(int16_t layer, int16_t x, int16_t y, const char* file_name,
                              uint8_t* palette, int16_t* width, int16_t* height);
/* For tools: the whole picture, however large, read in one pass as image_load reads it but not
 * drawn: used[i] is 1 for each index its pixels use, palette_entries the entries the file
 * stores; the palette, width and height as image_load gives them. Results and error codes are
 * image_load's. A null pointer is not filled. */
KORVEX_API int16_t image_survey(const char* file_name, uint8_t used[256], uint32_t* palette_entries,
                                uint8_t palette[768], int16_t* width, int16_t* height);
/* Writes the rectangle (x1, y1)-(x2, y2) of the layer, inclusive and clipped to the layer, with
 * the palette: format IMAGE_MEMORY (the full-screen form for the whole layer, a sprite block for
 * any other rectangle), IMAGE_BMP, or any other value PCX.
 *   0  written
 *   1  error 9, the file cannot be created, or nothing of the rectangle lies on the layer (no
 *      file is made)
 *   2  error 10, a write failed (the partial file stays) */
KORVEX_API int16_t image_save(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                              const char* file_name, const uint8_t* palette, int16_t format);

/* FLI animations (320x200, 256 colours), one open at a time. fli_play plays a whole file into
 * the layer (cleared first, even when the file cannot be opened), waiting the file's speed in
 * vertical retraces after each frame (0: no wait) and copying the layer to the screen when it is
 * not layer 0. With the keyboard handler installed, the stop key (-1 any key, else a scan code;
 * 0 none) ends the playing after the frame it is seen in; loop non-zero starts the animation again
 * after its last frame, but only with a stop key and the handler installed. Headless, a loop that
 * no queued input can stop ends the program as other endless waits do. A frame of another type
 * than F1FAh or a chunk of an unknown type is passed over; chunk data is clipped to the layer's
 * rows and the 256 colour registers. COLOR chunks set the colour registers only. A header that
 * counts 0 frames plays the first frame when the file holds more than its header (and loops it
 * as above), nothing when it does not.
 *   0  played to the end or stopped by the key (fli_play); opened (fli_open)
 *   1  error 7, no 64 KB of base memory for the chunk buffer
 *   2  error 4, the file cannot be opened
 *   3  error 5, a read or seek failed, or a frame cannot be decoded (its size below 16, a chunk
 *      that runs past its frame or ends before its data); frames already shown stay
 *   4  error 11, not 320x200x8 with magic AF11h
 *   5  error 21, an animation opened by fli_open is still open
 * fli_open gives the frame count and speed (either may be NULL) and keeps the file open for
 * fli_frame_play, which decodes the next frame into the layer without waiting or showing it,
 * wrapping to the first frame after the last; a frame it cannot decode changes no position, and
 * without an open animation it does nothing. fli_close (and lib_close) closes the animation. */
KORVEX_API int16_t fli_play(const char* name, int16_t layer, int16_t stop_key, int16_t loop);
KORVEX_API int16_t fli_open(const char* name, uint16_t* frames, uint16_t* speed);
KORVEX_API void fli_frame_play(int16_t layer);
KORVEX_API void fli_close(void);
/* For tools: why the last frame that fli_frame_play or fli_play tried could not be decoded, in a
 * few words, or NULL when it could. */
KORVEX_API const char* fli_problem(void);

/* ---- Blender maps ------------------------------------------------------------------------- */

/* Maps 1 to 10. For a foreground colour f from first to last over a background b, a map
 * gives the colour at byte (f - first) * 256 + b of its table; other colours draw as
 * themselves. Map numbers outside 1 to 10 name no map. */
#define BLENDER_MAPS 10

/* 0 created (every covered colour draws as itself); 1 not enough base memory (error 7);
 * 2 already allocated (error 6); 3 map number outside 1 to 10, or first above last as bytes
 * (error 22), nothing allocated. */
KORVEX_API int16_t blender_create(int16_t map, int16_t first, int16_t last);
/* Ignored for an inactive map or a foreground outside its range. */
KORVEX_API void blender_set(int16_t map, int16_t foreground, int16_t background, int16_t colour);
/* The entry, or -1 for an inactive map or a foreground outside its range. */
KORVEX_API int16_t blender_get(int16_t map, int16_t foreground, int16_t background);
/* Releases an active map's table (inactive: nothing). */
KORVEX_API void blender_free(int16_t map);
/* "BMap" files. Load: 0 loaded; 1 map not active (error 8); 2 cannot open (error 4); 3 not a
 * BMap file (error 11); 4 another colour count (error 22); 5 reading failed or the file ends
 * before its table (error 5; the table may be partly replaced). The map keeps its own range.
 * Save: 0 saved; 1 map not active (error 8); 2 cannot create (error 9); 3 writing failed
 * (error 10). */
KORVEX_API int16_t blender_load(int16_t map, const char* name);
KORVEX_API int16_t blender_save(int16_t map, const char* name);
/* Not clipped by the clip box; cut to the layer, and empty when x1 > x2 or y1 > y2. */
KORVEX_API void box_fill_blended(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 int16_t colour, int16_t map);
/* Clipped; colour 0 is transparent unless solid mode is on. */
KORVEX_API void sprite_put_blended(int16_t layer, int16_t x, int16_t y, const uint8_t* block,
                                   int16_t map);
/* Source colour 0 leaves the destination pixel; nothing when source equals destination. */
KORVEX_API void layer_copy_blended(int16_t source, int16_t destination, int16_t map);

/* ---- Sound -------------------------------------------------------------------------------- */

/* Up to 32 voices mixed on a Sound Blaster compatible card (DSP 2.00 or later, 8-bit DMA 0-3, a
 * line of the first interrupt controller). Sounds are unsigned 8-bit samples in the sound slots
 * that lib_init reserves (64 KB of expanded memory each, at most 65,535 samples). Voices and
 * slots are numbered from 1; numbers outside 1-32 and outside the slots reserved name nothing.
 *
 * sound_init: volume_on 0 mixes at full level (no volume table); voices 1-32 (more counts as 32);
 * mixing rate at most 23,000 (below 3,892 counts as 3,892, the card's lowest); -1 for port, line
 * or channel takes it from the environment's BLASTER ("A220 I7 D1" unless the host sets its own).
 *   0  started, or already running     4  error 13, DMA channel other than 0-3
 *   1  error 12, no sound slots         5  error 23, port, line or channel still unknown
 *   2  error 14, the DSP never answered 6  error 15, mixing rate above 23,000
 *   3  error 16, DSP older than 2.00    7  error 7, no base memory for the volume table
 *   8  error 30, an interrupt line given (not -1) outside 0-7; a BLASTER line outside them
 *      counts as unknown (5) */
KORVEX_API int16_t sound_init(int16_t volume_on, int16_t voices, int16_t mixing_rate, int16_t port,
                              int16_t line, int16_t channel);
/* Stops the engine and gives the card and its interrupt back; nothing while the engine is off. */
KORVEX_API void sound_close(void);
/* WAV files of 8-bit mono PCM at 1 to 23,000 samples a second, extra chunks allowed (the chunks
 * as korvex/wav_format.hpp reads them); the slot gets one sample less than the data chunk holds.
 *   0 loaded; 1 error 4 cannot open (a null name too); 2 error 5 reading failed; 3 error 11 not a
 *   WAV file (no format or data chunk, the data first, a format chunk below 16 bytes, a chunk
 *   before the data that runs past the end of the file); 4 error 17 a format chunk not 8-bit
 *   mono PCM at 1 to 23,000 a second; 5 error 18 more than 65,535 samples; 6 error 19 no such
 *   slot (the file is not opened) */
KORVEX_API int16_t sound_load_wav(int16_t slot, const char* file_name);
/* For tools: a WAV file's format chunk as sound_load_wav reads it. chunk holds the chunk's
 * first min(size, 40) bytes (the rest zero), size is its stated size; out come the format tag
 * (the subformat's for WAVE_FORMAT_EXTENSIBLE), channels, rate and bits, and in problem why the
 * loader refuses that format, in a few words ("" when it takes it). */
KORVEX_API void wav_format_inspect(const uint8_t* chunk, uint32_t size, uint16_t* tag,
                                   uint16_t* channels, uint32_t* rate, uint16_t* bits,
                                   const char** problem);
/* length bytes from offset; a shorter file leaves the rest of the slot silent.
 *   0 loaded; 1 error 4 cannot open (a null name too); 2 error 5 reading or seeking failed;
 *   3 error 20 the offset is at or past the end; 4 error 19 no such slot */
KORVEX_API int16_t sound_load_raw(int16_t slot, const char* file_name, uint32_t offset,
                                  uint16_t length);
/* frequency in samples a second (step frequency / mixing rate); loop 1 repeats the sound. Does
 * nothing while the engine is off. */
KORVEX_API void sound_play(int16_t slot, int16_t voice, int16_t frequency, int16_t loop);
/* -1 while the voice plays. */
KORVEX_API int16_t voice_busy(int16_t voice);
/* Ends the voice's sound at once. */
KORVEX_API void voice_stop(int16_t voice);
/* 0-63 (taken modulo 64); heard only when the engine runs with the volume table. */
KORVEX_API void voice_volume_set(int16_t voice, int16_t volume);
/* Holds every voice where it is; nothing while the engine is off. */
KORVEX_API void sound_pause(void);
/* Lets the voices go on after sound_pause; nothing while the engine is off. */
KORVEX_API void sound_resume(void);
/* The card's master volume 0-15 (taken modulo 16), both sides alike. */
KORVEX_API void mixer_volume_set(int16_t volume);
/* The handler itself: mixes the next 256 samples and acknowledges the card. */
KORVEX_API void sound_interrupt(void);

/* ---- Datafiles ---------------------------------------------------------------------------- */

/* A datafile ("KVXPaCk", made by `korvex pack`) holds numbered packets, each run-length coded
 * and scrambled with a password. One datafile is open at a time. The password is at most 8
 * characters (longer ones count by their first 8); the library keeps it only while the file
 * is open. Open: 0 opened; 1 cannot open (error 4); 2 reading failed (error 5); 3 not a
 * datafile (error 11); 4 a datafile is already open (error 28). */
KORVEX_API int16_t datafile_open(const char* file_name, const char* password);
/* Closes the open datafile and forgets its password. */
KORVEX_API void datafile_close(void);

/* Every unpack operation first gives, in this order: 0 unpacked; 1 no datafile open (error 25);
 * 2 an id the datafile does not hold (error 26; ids go from 0 to header byte 7 + 1, read
 * unsigned, and 255 at most); 3 a packet of another kind, a wrong password, or a packet that is
 * damaged or ends early (error 27; what was written before the damage stays). Then each its own
 * results as listed. */
KORVEX_API int16_t font_unpack(int16_t packet, uint8_t font[FONT_RECORD_SIZE]);
/* The image with its top-left pixel at (x, y), clipped to the layer. */
KORVEX_API int16_t image_unpack(int16_t packet, int16_t layer, int16_t x, int16_t y);
/* The image as a sprite block of 4 + width * height bytes; 4 when that exceeds capacity
 * (error 7), with nothing written. */
KORVEX_API int16_t sprite_unpack(int16_t packet, void* block, uint32_t capacity);
/* Into sound slot 1 .. the slots lib_init reserved (4, error 19, for any other): the slot's
 * length is set, the slot filled with silence (128) and the samples written from its start. */
KORVEX_API int16_t sound_unpack(int16_t packet, int16_t slot);
/* The 768 bytes of a palette (0 to 63 each). */
KORVEX_API int16_t palette_unpack(int16_t packet, uint8_t palette[768]);
/* Into an active blender map of the packet's colour count: 4 the map is not active (error 8);
 * 5 another colour count (error 22). The map keeps its own range. */
KORVEX_API int16_t blender_unpack(int16_t packet, int16_t map);
/* The mouse pointer's 64 bytes of masks, as mouse_shape takes them. */
KORVEX_API int16_t cursor_unpack(int16_t packet, uint8_t cursor[64]);
/* The packet's bytes; 4 when they exceed capacity (error 7), with nothing written. */
KORVEX_API int16_t data_unpack(int16_t packet, void* buffer, uint32_t capacity);
/* The bytes unpacking the packet fills: 4 + width * height for an image (its sprite block),
 * the length of a sound or user data, 256 per colour of a blender map, 2,305, 768 or 64 for
 * a font, palette or pointer. The common results; 3 also for a tag of no known kind. */
KORVEX_API int16_t packet_size(int16_t packet, uint32_t* size);
/* For tools that list a datafile: the packet's kind tag as stored (three letters such as "IMG",
 * then FEh) and, for an image, its width and height (0 for other kinds); the common results of
 * the unpack operations. */
KORVEX_API int16_t packet_tag(int16_t packet, uint8_t tag[4], uint16_t* width, uint16_t* height);
/* The ids the open datafile's header allows, 0 .. packet_count() - 1 (0 with none open). */
KORVEX_API int16_t packet_count(void);

/* ---- Disk and directory ------------------------------------------------------------------- */

/* Drives are numbered from 0 for A:. Paths may use \ or / and begin with a drive letter; names
 * are found without regard to case and by their 8.3 aliases. None of these operations touches
 * the error code. */
#define ATTR_READ_ONLY 0x01
#define ATTR_HIDDEN 0x02 /* host names beginning with a dot */
#define ATTR_SYSTEM 0x04
#define ATTR_DIRECTORY 0x10
#define ATTR_ARCHIVE 0x20 /* every plain file */

/* The next name of a listing into 260 bytes, zero-terminated; an empty name at the end and on
 * any failure. A pattern (wildcards * and ?, "*.*" matching names without a dot too, a
 * directory before it) starts a listing, the empty pattern continues it. Entries come in name
 * order, "." and ".." first in a subdirectory. With long names, the mask is both the allowed and
 * the required attributes (0x10 lists directories, 0x20 files, 0 plain files); without them
 * (KORVEX_LFN=off), entries are 8.3 names and only those sharing a bit with the mask come back
 * (0 lists nothing, 0x20 files, 0x10 directories, 0x30 both). */
KORVEX_API void dir_list(const char* pattern, uint16_t attributes, char result[260]);
/* The current drive's letter: 65 for A. */
KORVEX_API int16_t drive_get(void);
/* The current directory of the current drive, without drive letter and leading backslash, into
 * 260 bytes ("" at the root); 8.3 names without long names. A directory too long for the
 * buffer (259 characters, or 63 in 8.3 names) leaves the buffer as it was. */
KORVEX_API void dir_get(char result[260]);
/* Existing drives from A: without a gap (A: and B: are there, empty). */
KORVEX_API int16_t drive_count(void);
/* Selects the drive (0 = A); a drive that does not exist is ignored. */
KORVEX_API void drive_set(int16_t drive);
/* 0, or -1 (the current directory unchanged) when the path is not a directory. A path on
 * another drive changes that drive's current directory, not the current drive. */
KORVEX_API int16_t dir_change(const char* path);

#ifdef __cplusplus
}
#endif

#endif
