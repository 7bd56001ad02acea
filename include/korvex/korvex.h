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

/* Drawing takes a layer number first and writes colours as their low byte. Clipped operations
 * write only inside the clip box (and never outside the layer, wherever the box was set);
 * unclipped ones write only the part of their figure that lies on the layer. Sprite blocks:
 * a word width * 8, a word height, then width * height pixels row by row (sprite_size bytes).
 * With solid mode off, colour 0 of a block is transparent. Nothing here reports an error. */

#define FLIP_HORIZONTAL 1
#define FLIP_VERTICAL 2
#define PUT_AND 1
#define PUT_OR 2
#define PUT_XOR 3
#define SCROLL_UP 0
#define SCROLL_DOWN 1
#define SCROLL_LEFT 2
#define SCROLL_RIGHT 3

/* The inclusive clip box from the two corners in either order; stored as given. */
KORVEX_API void clip_box_set(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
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

KORVEX_API void solid_mode_on(void);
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
KORVEX_API void text_style_set(int16_t style);
KORVEX_API void text_background_set(int16_t colour);
/* Pixels added between two characters; may be negative. */
KORVEX_API void text_spacing_set(int16_t pixels);
/* The first 64 pixel bytes of the sprite block (its bytes 4 to 67) become the texture. */
KORVEX_API void text_texture_set(const uint8_t* block);
KORVEX_API void text_blender_set(int16_t map);

/* The platform's 8 x 8 set, every width and the height 8; also clears the text style. */
KORVEX_API void font_builtin(void);
/* Copies FONT_RECORD_SIZE bytes into the current font. Heights above 8 draw as 8. */
KORVEX_API void font_set(const uint8_t* font);
/* 0 loaded (a short file replaces the start of the font only); 1 cannot open (error 4);
 * 2 reading failed (error 5; the font may be partly replaced). */
KORVEX_API int16_t font_load(const char* name);
/* Pixels from the start of the text to where a following text would begin (the spacing after
 * the last character counted), under the current font and style. */
KORVEX_API int16_t text_length(const char* text);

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

/* FLI animations (320x200, 256 colours), one open at a time. fli_play plays a whole file into
 * the layer (cleared first, even when the file cannot be opened), waiting the file's speed in
 * vertical retraces after each frame (0: no wait) and copying the layer to the screen when it is
 * not layer 0. With the keyboard handler installed, the stop key (-1 any key, else a scan code;
 * 0 none) ends the playing after the frame it is seen in; loop non-zero starts the animation again
 * after its last frame, but only with a stop key and the handler installed. Headless, a loop that
 * no queued input can stop ends the program as other endless waits do. A frame of another type
 * than F1FAh or a chunk of an unknown type is passed over; chunk data is clipped to the layer's
 * rows and the 256 colour registers. COLOR chunks set the colour registers only.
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

/* ---- Datafiles ---------------------------------------------------------------------------- */

/* ---- Disk and directory ------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
