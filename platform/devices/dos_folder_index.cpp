/*
 * Answers listings, name lookups and alias lookups for host folders from a short list of kept
 * indexes. The three public calls all go through current(), which reads the directory's names,
 * then reuses the kept index or makes a new one and moves it to the front. An index is one sorted
 * vector plus two maps holding positions in it, so the vector must not be reordered once the maps
 * are filled. The pointer current() returns points into the list and is good only until the next
 * call of current(), which may drop that folder.
 */
#include "platform/devices/dos_folder_index.h"

#include <algorithm>
#include <cstdint>

#include "platform/devices/dos_disk.h"
#include "platform/host/directory.h"

namespace korvex::platform {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

} // namespace

const FolderIndex::Folder* FolderIndex::current(const std::string& host_dir) {
    auto kept = kept_.begin();
    while (kept != kept_.end() && kept->host_dir != host_dir) ++kept;

    // The names as they are now, compared on the way with those the index was made from; they
    // are copied out only once they differ.
    std::vector<std::string> fresh;
    bool same = kept != kept_.end();
    size_t matched = 0;
    bool readable = host::directory_each(host_dir, [&](const char* name) {
        if (same) {
            if (matched < kept->as_read.size() && kept->as_read[matched] == name) {
                ++matched;
                return;
            }
            // The names matched so far were only counted, so they are copied from the kept list
            // here. With A, B, C kept and A, X, C read, the mismatch at X comes with matched = 1:
            // fresh receives A, then X and C are appended as read.
            same = false;
            fresh.assign(kept->as_read.begin(),
                         kept->as_read.begin() + static_cast<std::ptrdiff_t>(matched));
        }
        fresh.emplace_back(name);
    });
    if (!readable) return nullptr;
    if (same && matched == kept->as_read.size()) {
        // Relinks the node without copying the folder; the order of use decides which one is
        // dropped from the back.
        kept_.splice(kept_.begin(), kept_, kept);
        return &kept_.front();
    }
    if (kept != kept_.end()) kept_.erase(kept);

    Folder folder;
    folder.host_dir = host_dir;
    for (const std::string& name : fresh) {
        // What cannot be read (it went away since) has no place and takes no alias.
        DirEntry e;
        e.long_name = name;
        if (entry_stat(host_dir, e)) folder.sorted.push_back(std::move(e));
    }
    folder.as_read = std::move(fresh);
    names_order_and_alias(folder.sorted);
    for (uint32_t i = 0; i < folder.sorted.size(); ++i) {
        const DirEntry& e = folder.sorted[i];
        // try_emplace keeps the first position, so among names differing only in case the earliest
        // in name order wins.
        folder.by_long.try_emplace(upper(e.long_name), i);
        // An entry left without an alias must stay out, or an empty name would find it.
        if (!e.short_name.empty()) folder.by_short.try_emplace(e.short_name, i);
    }
    ++builds_;
    kept_.push_front(std::move(folder));
    while (kept_.size() > FOLDERS_KEPT) kept_.pop_back();
    return &kept_.front();
}

std::vector<DirEntry> FolderIndex::entries(const std::string& host_dir, bool drive_root) {
    std::vector<DirEntry> entries;
    const Folder* folder = current(host_dir);
    if (!folder) return entries;
    entries.reserve(folder->sorted.size() + 2);
    if (!drive_root) {
        host::PathInfo info;
        for (const char* dot : {".", ".."}) {
            DirEntry e;
            e.long_name = e.short_name = dot;
            e.attributes = dos_attr::directory;
            // When the time cannot be read, the dot entry is still listed, with write time 0.
            if (host::path_info(host::path_append(host_dir, dot), info))
                e.write_time = info.write_time;
            entries.push_back(std::move(e));
        }
    }
    // The index is const and its attributes, size and time date from when it was made, so a copy
    // is refreshed; an entry gone since is left out.
    for (const DirEntry& kept : folder->sorted) {
        DirEntry e = kept;
        if (entry_stat(host_dir, e)) entries.push_back(std::move(e));
    }
    return entries;
}

bool FolderIndex::find(const std::string& host_dir, std::string_view name, std::string& found) {
    const Folder* folder = current(host_dir);
    if (!folder) return false;
    std::string key = upper(name);
    auto by_long = folder->by_long.find(key);
    auto by_short = folder->by_short.find(key);
    // UINT32_MAX means no match yet, which lets std::min take the alias position alone or the
    // earlier of the two.
    uint32_t at = UINT32_MAX;
    if (by_long != folder->by_long.end()) at = by_long->second;
    if (by_short != folder->by_short.end()) at = std::min(at, by_short->second);
    if (at == UINT32_MAX) return false;
    found = folder->sorted[at].long_name;
    return true;
}

// The map gives only the first name of a case-insensitive group, so the exact one is searched for
// from there. With README, Readme and readme at 0, 1 and 2, asking for readme starts at 0 and ends
// at 2, giving README~2.
bool FolderIndex::alias_of(const std::string& host_dir, const std::string& long_name,
                           std::string& alias) {
    const Folder* folder = current(host_dir);
    if (!folder) return false;
    std::string key = upper(long_name);
    auto first = folder->by_long.find(key);
    if (first == folder->by_long.end()) return false;
    // Names that differ only in case lie next to each other in name order.
    for (uint32_t i = first->second; i < folder->sorted.size(); ++i) {
        const DirEntry& e = folder->sorted[i];
        if (e.long_name == long_name) {
            alias = e.short_name;
            return true;
        }
        if (upper(e.long_name) != key) break;
    }
    return false;
}

} // namespace korvex::platform
