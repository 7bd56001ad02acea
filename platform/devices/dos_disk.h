// The operating system's drives and directories.
//
//   function  service                   what the model does
//   19h       current drive             0 = A
//   0Eh       select drive              a drive that does not exist is ignored; answers the
//                                       number of logical drives (5, as LASTDRIVE=E, or more)
//   440Eh     logical drive map         1 = A; fails (0Fh) for a drive that does not exist
//   47h       current directory         of a drive (0 = current, 1 = A), 8.3 names, 64 bytes
//   3Bh       change directory
//   1Ah       set the transfer area     43 bytes: attribute at 21, time 22, date 24, size 26,
//                                       8.3 name at 30 (13 bytes); 0..20 hold the search
//   4Eh/4Fh   short-name find first/next  hidden, system and directory entries only when the
//                                       attributes ask for them; 8.3 names
//   714Eh     long-name find first      allowed and required attributes, a 318-byte record:
//   714Fh     long-name find next         attributes dword at 0, write time at 20, size at
//   71A1h     long-name find close        28/32, long name at 44 (260), 8.3 name at 304 (14)
//   7147h     long-name current directory, 260 bytes
//   713Bh     long-name change directory
//   7100h     what every 71xxh function answers while long names are off (KORVEX_LFN=off)
//
// A null name or pattern is one that names nothing (file, path not found); the host's memory
// running out fails the call with 08h.
//
// Drives: A: and B: exist with no disk in them (using one is a device fault: not ready); C: is
// the host's file system from its root, its current directory the host's working directory
// until the program changes it; KORVEX_DRIVE_<L>=folder makes drive L that folder. A path may
// use \ or /, and a drive letter. `..` never leaves a drive's root, and a drive made from a
// folder never reaches outside it, through links either.
//
// Host entries: directory 10h, archive 20h on files, hidden 02h for names beginning with a
// dot, read-only 01h when the file's owner class has no write permission. Listings come in name
// order (letters compared without case), "." and ".." first in a subdirectory. Names are found
// without regard to case, and by their 8.3 alias: a long name's alias is made as the period
// system made them (LONGFI~1.TXT), numbered in name order. Patterns take * and ?, letters
// match without case, "*.*" matches names without a dot too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/dos_folder_index.h"
#include "platform/devices/interrupts.h"

namespace korvex::platform {

namespace dos_error {
constexpr uint16_t ok = 0;
constexpr uint16_t file_not_found = 0x02;
constexpr uint16_t path_not_found = 0x03;
constexpr uint16_t too_many_open = 0x04;
constexpr uint16_t access_denied = 0x05;
constexpr uint16_t invalid_handle = 0x06;
constexpr uint16_t insufficient_memory = 0x08;
constexpr uint16_t invalid_drive = 0x0F;
constexpr uint16_t no_more_files = 0x12;
constexpr uint16_t not_ready = 0x15;
constexpr uint16_t unsupported = 0x7100;
} // namespace dos_error

namespace dos_attr {
constexpr uint8_t read_only = 0x01;
constexpr uint8_t hidden = 0x02;
constexpr uint8_t system = 0x04;
constexpr uint8_t directory = 0x10;
constexpr uint8_t archive = 0x20;
} // namespace dos_attr

constexpr size_t DTA_SIZE = 43;
constexpr size_t LONG_FIND_RECORD_SIZE = 318;

struct DiskConfig {
    bool long_names = true;
    std::string folders[26]; // a host folder per drive letter, "" for the default
};

// KORVEX_LFN=on|off (checked by the settings table) and KORVEX_DRIVE_<L>=folder (a folder
// that is not one leaves the drive as it was, with a line on stderr).
DiskConfig disk_config_from_environment();

class DosDisk {
  public:
    DosDisk(InterruptController& interrupts, const DiskConfig& config);

    void set_long_names(bool on) { long_names_ = on; }
    bool long_names() const { return long_names_; }
    // Gives drive 0..25 a host folder ("" removes the drive; A: and B: become empty drives).
    // False when the folder is not a directory.
    bool drive_map(uint8_t drive, const std::string& folder);

    // Drives.
    uint8_t current_drive() const { return current(); }       // 19h
    uint8_t select_drive(uint8_t drive);                      // 0Eh
    uint16_t drive_map_query(uint8_t drive, uint8_t* letter); // 440Eh

    // Directories; each answers 0 or a DOS error number.
    uint16_t dir_get(uint8_t drive, char* buffer);      // 47h, 64 bytes
    uint16_t dir_change(const char* path);              // 3Bh
    uint16_t long_dir_get(uint8_t drive, char* buffer); // 7147h, 260 bytes
    uint16_t long_dir_change(const char* path);         // 713Bh

    // Searches.
    void transfer_area_set(uint8_t* area) { dta_ = area; }         // 1Ah
    uint16_t find_first(const char* pattern, uint16_t attributes); // 4Eh
    uint16_t find_next();                                          // 4Fh
    uint16_t long_find_first(uint8_t allowed, uint8_t required, const char* pattern,
                             uint8_t* record, uint16_t* handle); // 714Eh
    uint16_t long_find_next(uint16_t handle, uint8_t* record);   // 714Fh
    uint16_t long_find_close(uint16_t handle);                   // 71A1h
    size_t long_searches_open() const { return long_searches_.size(); }
    const FolderIndex& folders() const { return folders_; }

    // The host path of a program's file name, for the file services; false when the name does
    // not lead to a place on a drive (a missing directory, a drive with no disk, a path that
    // would leave its drive). The last name need not exist.
    bool host_path(const char* name, std::string& path);

  private:
    enum class Kind : uint8_t { absent, no_disk, folder };
    struct Drive {
        Kind kind = Kind::absent;
        std::string root;              // host folder, without a trailing slash ("" for /)
        std::vector<std::string> cwd;  // host names below the root
        bool follows_host_cwd = false; // C: until the program changes its directory
    };
    struct Place {
        uint8_t drive = 0;
        std::vector<std::string> parts; // host names below the drive's root
        std::string last;               // the final name as given, when it does not exist
    };
    struct Search {
        std::vector<DirEntry> entries;
        size_t next = 0;
    };

    std::vector<std::string> cwd_of(const Drive& d) const;
    std::string host_of(uint8_t drive, const std::vector<std::string>& parts) const;
    bool host_path_of(const char* name, std::string& path);
    // Resolves a program's path. With last_may_be_missing the final name is kept as given
    // when the directory has no such entry.
    uint16_t resolve(const char* path, bool last_may_be_missing, Place& out);
    bool inside_drive(const Drive& d, const std::string& host) const;
    // The host's name for `name` in a host directory: itself, or the entry it names without
    // regard to case or by its 8.3 alias.
    bool find_name(const std::string& dir, std::string_view name, std::string& found);
    uint16_t change(const char* path);
    uint16_t list(const char* pattern, uint8_t& drive, std::vector<DirEntry>& entries,
                  std::string& wildcard);
    // The entries of a search: hidden, system and directory ones only when `allowed` has their
    // bit, every bit of `required` present, the pattern matching the 8.3 name or (for the long
    // search) the long one.
    uint16_t search_make(const char* pattern, uint8_t allowed, uint8_t required, bool long_names,
                         uint8_t& drive, Search& search);

    InterruptController& interrupts_;
    FolderIndex folders_;
    bool long_names_;
    Drive drives_[26];
    uint8_t current_ = 2;
    bool current_follows_host_ = true; // host drive letters: the current folder's drive
    uint8_t current() const;
    static Drive default_drive(uint8_t drive);
    static uint8_t host_cwd_drive();
    uint8_t default_area_[128] = {};
    uint8_t* dta_ = default_area_;
    std::map<uint32_t, Search> short_searches_; // by the number kept in the transfer area
    uint32_t next_short_search_ = 0x4B560001;
    std::map<uint16_t, Search> long_searches_;
    uint16_t next_long_handle_ = 1;
};

// The listing of a host directory in name order, with attributes and 8.3 aliases; "." and ".."
// first unless it is a drive's root. Made afresh; DosDisk keeps an index of folders instead.
std::vector<DirEntry> directory_entries(const std::string& host_dir, bool drive_root);
// The attributes, size and write time of the entry `e.long_name` of the folder `host_dir`;
// false when it cannot be read (it went away).
bool entry_stat(const std::string& host_dir, DirEntry& e);
// The period system's 8.3 form of a name that is one ("readme.txt" -> "README.TXT"), or "".
std::string short_name_of(const std::string& name);
// DOS wildcards, letters compared without case.
bool wildcard_match(const std::string& pattern, const std::string& name);

} // namespace korvex::platform
