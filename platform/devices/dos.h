// The operating system's services: files, base memory, the environment block, and the
// critical-error call that a device fault makes.
//
//   function  service          what the model does
//   3D00h     open for reading the host file, read-only; a handle from 5 up
//   3Ch       create           the host file, created or emptied
//   3Fh       read             up to N bytes; reading at the end transfers nothing and succeeds
//   40h       write            N bytes
//   4200h     seek from start  32-bit position
//   4202h     seek from end    offset from the end; answers the new position
//   3Eh       close
//   48h/49h   allocate/release blocks of 16-byte paragraphs against a fixed capacity
//   62h       program prefix   the environment block: NAME=value\0 ... \0, the process's
//                              environment with BLASTER first (BLASTER_DEFAULT when the process
//                              gives none)
//   (24h)     critical error   a device fault enters the handler that vector 24h names; only the
//                              fail answer (3) makes the call fail, as on DOS
//
// Device faults can be injected per operation so that every failure path of the library can
// be tested. Vectors themselves live in the interrupt controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/devices/dos_disk.h"
#include "platform/devices/interrupts.h"
#include "platform/host/files.h"

namespace korvex::platform {

// The sound card's resources as the environment describes them when the host's does not.
constexpr const char* BLASTER_DEFAULT = "A220 I7 D1 H5 T6";

enum class DosOp : uint8_t { open, create, read, write, seek, count_ };

class Dos {
  public:
    Dos(InterruptController& interrupts, uint32_t base_memory_bytes);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Files. Each returns false (or -1) on failure; the OS's error numbers are not kept.
    int32_t file_open(const char* name);   // 3D00h: handle or -1
    int32_t file_create(const char* name); // 3Ch: handle or -1
    bool file_read(uint16_t handle, void* destination, uint32_t count, uint32_t* transferred);
    bool file_write(uint16_t handle, const void* source, uint32_t count, uint32_t* transferred);
    bool file_seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t* position);
    void file_close(uint16_t handle);
    size_t files_open() const { return files_.size(); }

    // Base memory. Blocks are zero-filled and aligned to 16 bytes.
    uint8_t* memory_allocate(uint16_t paragraphs); // 48h: nullptr when the capacity is spent
    void memory_release(uint8_t* block);           // 49h
    uint32_t memory_free() const { return capacity_ - used_; }
    // What may still be allocated from now on; blocks already allocated stay.
    void set_memory_free(uint32_t bytes) { capacity_ = used_ + bytes; }

    // 62h: the environment block.
    const std::string& environment() const { return environment_; }
    void set_environment(std::string block) { environment_ = std::move(block); }
    // Builds a block from the process environment.
    static std::string environment_from_process();
    // The value of NAME in the block, or nullptr.
    const char* environment_value(const char* name) const;

    // Fault injection: the countdown-th next call of `op` meets a device fault (1 = the next).
    void fault_set(DosOp op, uint32_t countdown) { faults_[static_cast<int>(op)] = countdown; }
    // Times a fault reached the system's own critical-error handler (which would prompt).
    uint32_t critical_prompts() const { return prompts_; }
    FarAddress system_critical_handler() const { return system_critical_; }

    // Drives, directories and searches; file names are found through them.
    DosDisk disk;

  private:
    bool device_fault(DosOp op);
    // A program's handle for an open host descriptor; -1 (and closed) when none can be kept.
    int32_t handle_give(host::File file);

    InterruptController& interrupts_;
    std::map<uint16_t, host::File> files_; // handle -> the host's open file
    uint16_t next_handle_ = 5;
    uint32_t capacity_;
    uint32_t used_ = 0;
    std::map<uint8_t*, uint32_t> blocks_;
    std::string environment_;
    uint32_t faults_[static_cast<int>(DosOp::count_)] = {};
    uint32_t prompts_ = 0;
    FarAddress system_critical_ = 0;
};

} // namespace korvex::platform
