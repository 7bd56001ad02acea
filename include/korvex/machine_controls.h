/* Korvex machine controls: configure the modelled PC and drive it from a program or a test.
 *
 * They work in every backend (input can be queued under SDL too), but are made for the
 * headless one (KORVEX_PLATFORM=headless), whose clock is virtual: it moves only when the
 * program waits, so a test is instant and repeatable. Settings that the environment also gives
 * (KORVEX_EMS, KORVEX_EMS_PAGES, KORVEX_BASE_MEMORY, KORVEX_MOUSE) are starting values; a
 * control changes them at once.
 */
#ifndef KORVEX_MACHINE_CONTROLS_H
#define KORVEX_MACHINE_CONTROLS_H

#include <stdint.h>

#include "korvex/korvex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A fresh machine built from the environment and the library state as at load, as if the
 * program had just started (everything the library held is gone with the old machine). When
 * the host cannot give the fresh one its memory, none is left and the next operation tries
 * again, as on first use (korvex.h). */
KORVEX_API void headless_reset(void);

/* -1 when the machine runs on the headless backend (virtual clock, no window). */
KORVEX_API int16_t headless_backend_active(void);

/* ---- The library's own lines ---- */
/* The few lines the library writes by itself (no window, no sound, a setting it could not take,
 * the display gone, a program that would not stop when asked) go to stderr as "korvex: LINE".
 * With a sink set, each LINE goes to it instead (without "korvex: " and without a newline), on
 * whichever thread said it (the window's, for a lost display), one call at a time: a program may
 * route the lines elsewhere, prefix them, or silence them (a sink that does nothing). A null
 * sink puts stderr back. The line a program gets when it ignored a signal for 3 seconds is
 * written to stderr from the signal handler, past any sink. */
KORVEX_API void report_sink_set(void (*sink)(const char* line, void* context), void* context);

/* ---- Settings (the KORVEX_* environment variables) ---- */
/* The settings the machine could not take, one line each, e.g.
 *   KORVEX_SCALE="99" is not valid: expected a whole number from 1 to 16; using 3
 * or NULL when every one was good. A bad setting never ends the program: its default stands in,
 * and the library reports each line once ("..., read by PROGRAM") when the machine is made,
 * unless the program asks here first: then saying so is the program's (the library's own
 * programs stop, with status 2). */
KORVEX_API const char* settings_problems(void);
/* Every setting with its values, default and one line of help, for a program's --help ("" when
 * the host's memory ran out). */
KORVEX_API const char* settings_help(void);
/* The value in force of a KORVEX_* setting of the table: the environment's when it is good,
 * else the default ("" when there is none); NULL for a name the table does not have, or when
 * the host's memory ran out. The text stays valid until the next call. */
KORVEX_API const char* setting_text(const char* name);

/* ---- Configuration ---- */
/* Expanded-memory driver present (non-zero) or not, and its count of free 16 KB pages. */
KORVEX_API void headless_ems_set(int16_t present, uint16_t free_pages);
/* Bytes of base memory free for allocation from now on (what is allocated stays). */
KORVEX_API void headless_base_memory_set(uint32_t bytes);
/* The processor check's answer (non-zero: a 386 or later, the default). */
KORVEX_API void headless_cpu_set(int16_t is_386);
/* The program's environment block: "NAME=value" texts each ended by a zero byte, then one more
 * zero byte; length counts every byte. */
KORVEX_API void headless_environment_set(const char* block, uint32_t length);

/* ---- Input: delivered at the program's next service point (a wait or a key query) ---- */
/* One byte as the keyboard sends it (set-1 make/break codes, prefixes E0h and E1h). */
KORVEX_API void headless_key_byte(uint8_t byte);
/* A key pressed or released by its set-1 code; extended sends the grey keys' E0h first. */
KORVEX_API void headless_key_press(uint8_t code, int16_t extended);
KORVEX_API void headless_key_release(uint8_t code, int16_t extended);
/* A press and its release 40 ms later, queued after every byte already waiting, so that a
 * program's key_wait, key_wait_for or key_read sees the whole keystroke. */
KORVEX_API void headless_key_tap(uint8_t code, int16_t extended);
/* Bytes still waiting to be delivered. */
KORVEX_API uint32_t headless_key_pending(void);
/* The BIOS keyboard flags byte (0040:0017). */
KORVEX_API uint8_t headless_bios_flags(void);
KORVEX_API void headless_bios_flags_set(uint8_t flags);

/* ---- Mouse: the service counts x 0..639 (two per screen pixel) and y 0..199 ---- */
/* Mouse driver present (non-zero, the default; KORVEX_MOUSE=on|off) or not, from its next call
 * on: an absent driver answers the reset with 0, ignores every other call and loses input. */
KORVEX_API void headless_mouse_set(int16_t present);
/* The pointer moved to screen pixel (x, y): service position (2x, y). */
KORVEX_API void headless_mouse_move(int16_t x, int16_t y);
/* The pointer moved to (x, y) in the service's units. Both forms are clamped into the ranges
 * when they are delivered. */
KORVEX_API void headless_mouse_move_raw(int16_t x, int16_t y);
/* A button (0 left, 1 right) pressed (non-zero) or released. */
KORVEX_API void headless_mouse_button(int16_t button, int16_t pressed);
/* Movements and button changes still waiting to be delivered. */
KORVEX_API uint32_t headless_mouse_pending(void);

/* What the mouse service holds now. */
typedef struct HeadlessMouseState {
    int16_t present;     /* -1 when the driver is there */
    int16_t x;           /* the pointer's column, in the service's units (0..639) */
    int16_t y;           /* the pointer's row (0..199) */
    uint16_t buttons;    /* bit 0 left, bit 1 right */
    int16_t visible;     /* -1 while the service draws the pointer */
    int16_t show_count;  /* 0 while shown; each hide lowers it, each show raises it */
    int16_t x_min;       /* the horizontal range (function 7) */
    int16_t x_max;       /* its right end */
    int16_t y_min;       /* the vertical range (function 8) */
    int16_t y_max;       /* its bottom end */
    int16_t hot_x;       /* hot spot's column as function 9 took it */
    int16_t hot_y;       /* hot spot's row */
    uint16_t ratio_x;    /* horizontal counts per 8 positions (function 0Fh) */
    uint16_t ratio_y;    /* vertical counts per 8 positions */
    uint16_t event_mask; /* function 0Ch: 0 = no callback */
    uint32_t callback;   /* its far address (segment << 16 | offset), 0 = none */
    uint8_t masks[64];   /* screen (AND) mask words, then pointer (XOR) mask words */
} HeadlessMouseState;
KORVEX_API void headless_mouse_read(HeadlessMouseState* out);
/* Service calls made since the last reset of the counts, by function number (0, 1, 2, 4, 7,
 * 8, 9, 0x0C, 0x0F), whether a driver answered or not. */
KORVEX_API uint32_t headless_mouse_calls(uint16_t function);
/* Sets every count of headless_mouse_calls back to 0. */
KORVEX_API void headless_mouse_calls_reset(void);

/* ---- Time ---- */
/* The machine's clock: nanoseconds since it started (headless, the virtual clock). */
KORVEX_API uint64_t headless_time_ns(void);
/* Vertical retraces begun since the machine started (one every 14.268 ms). */
KORVEX_API uint32_t headless_retrace_count(void);
/* Headless: moves the virtual clock on by ns, running every event due on the way at its own
 * moment. */
KORVEX_API void headless_time_advance(uint64_t ns);

/* ---- Display ---- */
/* 0x13 in the 320x200x256 mode, 0x03 in text mode. */
KORVEX_API uint8_t headless_video_mode(void);
/* The 64,000 bytes of the screen. */
KORVEX_API void headless_screen_read(uint8_t out[64000]);
/* The 256 colour registers as red, green, blue, 0 to 63 each. */
KORVEX_API void headless_palette_read(uint8_t out[768]);

/* ---- Expanded memory ---- */
/* Service calls made since the last reset of the counts, by function number:
 * 0x41 window, 0x42 free pages, 0x43 allocate, 0x44 map, 0x45 release, 0x47 save,
 * 0x48 restore, 0x57 move region. */
KORVEX_API uint32_t headless_ems_calls(uint16_t function);
/* Sets every count of headless_ems_calls back to 0. */
KORVEX_API void headless_ems_calls_reset(void);
/* The logical page that physical page 0..3 shows, or -1 when it shows none. */
KORVEX_API int32_t headless_ems_mapping(uint8_t physical);

/* ---- Operating system ---- */
/* The far address (segment << 16 | offset) in interrupt vector n. */
KORVEX_API uint32_t headless_vector_get(uint8_t n);
/* -1 while the library's critical-error handler is installed. */
KORVEX_API int16_t headless_critical_guard_armed(void);
/* Device faults answered by the system's own handler (which would have asked the user). */
KORVEX_API uint32_t headless_critical_prompts(void);
/* Make the countdown-th next call of a file operation meet a device fault:
 * 0 open, 1 create, 2 read, 3 write, 4 seek. */
KORVEX_API void headless_dos_fault(int16_t operation, uint32_t countdown);
/* Files the program has open, and base memory still free. */
KORVEX_API uint32_t headless_files_open(void);
KORVEX_API uint32_t headless_base_memory_free(void);

/* ---- Drives (KORVEX_LFN, KORVEX_DRIVE_<L> give the starting values) ---- */
/* Whether the long-name functions exist (non-zero, the default) or answer 7100h. */
KORVEX_API void headless_long_names_set(int16_t on);
/* Drive 0..25 (0 = A) becomes the host folder, which it never leaves; NULL or "" puts the
 * drive back as it starts (A:, B: empty, C: the host's file system, others absent). 0 done,
 * 1 the folder is not a directory (or the host's memory ran out: the drive stays as it was). */
KORVEX_API int16_t headless_drive_folder_set(uint8_t drive, const char* folder);
/* Long-name searches the platform holds open. */
KORVEX_API uint32_t headless_long_searches_open(void);

/* ---- Joystick and timer ---- */
/* Stick 0 (A) or 1 (B) of the game port: connected (non-zero) or not, where its axes stand in
 * port reads (each axis bit stays 1 for the first x_reads / y_reads reads after a start, so a
 * poll reports one less; centred is 440, the ends 80 and 800), and its buttons (bit 0 button 1,
 * bit 1 button 2). Takes effect at once; a stick not connected never lets its axis bits fall. */
KORVEX_API void headless_joystick_set(int16_t stick, int16_t connected, uint16_t x_reads,
                                      uint16_t y_reads, uint8_t buttons);
/* The interval timer channel 0's count as programmed (0 = 65,536). */
KORVEX_API uint16_t headless_timer_count(void);
/* Timer interrupts raised since the machine started. */
KORVEX_API uint32_t headless_timer_interrupts(void);
/* The BIOS tick count (0040:006C), which the system's timer handler advances, and the
 * midnight flag (0040:0070) it sets when the count passes 24 hours and starts again. */
KORVEX_API uint32_t headless_bios_ticks(void);
KORVEX_API void headless_bios_ticks_set(uint32_t ticks);
KORVEX_API uint8_t headless_bios_midnight(void);

/* ---- Sound card (KORVEX_SOUND=on|off; resources 220h, line 7, DMA 1) ---- */
/* Card present (non-zero) or not (its reset never answers), and the DSP version it reports
 * (0x0302 unless set; 0x0105 is an old card the engine refuses). */
KORVEX_API void headless_sound_card_set(int16_t present, uint16_t dsp_version);
/* Moves the card: base port, interrupt line 0-7 and 8-bit DMA channel 0-3. */
KORVEX_API void headless_sound_card_place(uint16_t port, uint8_t line, uint8_t channel);
/* The samples the card has played since the previous call, oldest first, as the DMA gave them
 * (before the master volume), at most capacity of them; returns how many. out may be NULL to
 * drop them. The card keeps up to 16 M samples for this (what does not fit is not kept):
 * headless from its first start, under an audio device (SDL) only from the first call, which
 * returns 0, so a program that never asks keeps nothing. */
KORVEX_API uint32_t headless_sound_take(uint8_t* out, uint32_t capacity);
/* The mixer's master volume register (22h): left level in bits 4-7, right in bits 0-3. */
KORVEX_API uint8_t headless_sound_master_volume(void);
/* Samples a second the card plays (1,000,000 / (256 - time constant)); 0 before it is set. */
KORVEX_API uint32_t headless_sound_rate(void);
/* -1 while the card plays (started and not halted). */
KORVEX_API int16_t headless_sound_playing(void);
/* NULL while what the card plays goes where it should; otherwise one line saying what is lost:
 * the backend's audio device did not open when the card started (the card plays on, to no
 * speaker), or the KORVEX_SOUND_CAPTURE file cannot be written (a line on stderr gave the
 * system's reason). */
KORVEX_API const char* headless_sound_problem(void);
/* What the audio device met since it opened (SDL backend; all 0 headless or without a device).
 * The device asks for device_samples samples at a time; a callback is due one buffer's time
 * after the one before (or after its own moment, when that one came early), or, under SDL's
 * disk and dummy drivers (which sleep a fixed time after each buffer), that sleep after the one
 * before was handed over. */
typedef struct HeadlessSoundDeviceStats {
    uint32_t callbacks;      /* times the device asked for samples */
    uint32_t late_callbacks; /* of them, begun more than a quarter of a buffer after their moment */
    uint32_t underruns;      /* samples the device had to play before the card could give them:
                              * the time a callback came more than a buffer late, in samples */
    uint32_t worst_late_us;  /* the latest a callback began, microseconds after its moment */
    uint32_t device_rate;    /* the device's samples a second (0: it never opened) */
    uint32_t device_samples; /* samples it asks for at a time */
    uint64_t sound_onset_ns; /* when a callback last handed the device sound after silence, on
                              * the monotonic clock (CLOCK_MONOTONIC) in nanoseconds; 0: never */
} HeadlessSoundDeviceStats;
KORVEX_API void headless_sound_device_stats(HeadlessSoundDeviceStats* out);
/* The interrupt controller's mask register (port 21h) and end-of-interrupt commands so far. */
KORVEX_API uint8_t headless_interrupt_mask(void);
KORVEX_API uint32_t headless_eoi_count(void);

#ifdef __cplusplus
}
#endif

#endif
