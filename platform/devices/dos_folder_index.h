// The names of host folders in name order with their 8.3 aliases, made once per folder and
// kept while the folder holds the same names.
//
// Every use reads the folder's names again (no stat: one pass over the directory) and compares
// them with those the index was made from, so a file created, removed or renamed by the
// library or by anyone else is seen at once, whatever the file system's clock granularity. Only
// a change of names makes the sorting and the aliases again; the attributes, sizes and times of
// a listing are always read afresh.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvex::platform {

struct DirEntry {
    std::string long_name;  // the host's name
    std::string short_name; // 8.3, upper case
    uint8_t attributes = 0;
    uint32_t size = 0;
    int64_t write_time = 0; // seconds since 1970
};

class FolderIndex {
  public:
    // The listing of a host folder in name order, with attributes and aliases; "." and ".."
    // first unless it is a drive's root. Empty when the folder cannot be read.
    std::vector<DirEntry> entries(const std::string& host_dir, bool drive_root);
    // The host name of the entry that `name` names without regard to case or as its 8.3 alias:
    // the first in name order that does. False when none does.
    bool find(const std::string& host_dir, std::string_view name, std::string& found);
    // The 8.3 alias of the entry named exactly `long_name`; false when there is no such entry.
    bool alias_of(const std::string& host_dir, const std::string& long_name, std::string& alias);

    // How many times the names were sorted and aliased: tells a test that the index was kept
    // or made again.
    uint64_t builds() const { return builds_; }

  private:
    struct Folder {
        std::string host_dir;
        std::vector<std::string> as_read; // the names in the order the directory gave them
        std::vector<DirEntry> sorted;     // name order, aliases made
        // Upper-cased long names and aliases to the first position in `sorted` that has them.
        std::unordered_map<std::string, uint32_t> by_long, by_short;
    };

    // The index of the folder as it is now, or null when it cannot be read.
    const Folder* current(const std::string& host_dir);

    static constexpr size_t FOLDERS_KEPT = 8;
    std::list<Folder> kept_; // most recently used first
    uint64_t builds_ = 0;
};

// Sorts the entries into name order and gives each its 8.3 alias (`short_name`).
void names_order_and_alias(std::vector<DirEntry>& entries);

} // namespace korvex::platform
