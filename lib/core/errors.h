// The error code and its messages.
#pragma once

#include <cstdint>

namespace korvex {

constexpr int MESSAGE_LENGTH = 32;
constexpr int MESSAGE_COUNT = 31;

// Codes by name, for the operations that store them.
namespace err {
constexpr uint8_t already_initialized = 0, no_386 = 1, no_emm = 2, ems_low = 3, file_open = 4,
                  file_read = 5, blender_allocated = 6, base_memory_low = 7, blender_inactive = 8,
                  file_create = 9, file_write = 10, bad_format = 11, no_sounds = 12,
                  dma_channel = 13, dsp_reset = 14, mixing_speed = 15, old_card = 16,
                  sound_format = 17, sound_too_big = 18, sound_slot = 19, past_end = 20,
                  two_fli = 21, blender_incompatible = 22, no_blaster = 23, sound_not_started = 24,
                  datafile_closed = 25, packet_id = 26, bad_password = 27, two_datafiles = 28,
                  success = 29, irq_line = 30;
} // namespace err

// The 32 characters of a message, blank-padded, not terminated.
const char* error_message(uint8_t code);
// Stores a failure's code.
void error_set(uint8_t code);

} // namespace korvex
