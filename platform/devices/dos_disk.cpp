/*
 * Gives a DOS program drives, current directories and file searches on top of the host's folders.
 * Paths go through resolve, which picks the drive, walks the names one by one against the host's
 * directories and refuses a result outside the drive's root. Opening files, changing directory and
 * searching build on it, and host_of turns its result back into a host path. A search takes a
 * snapshot of the matching entries when it starts, and later calls only step through that list.
 * Short searches are found again by an id stored in the transfer area, long ones by a handle the
 * program must close.
 */
#include "platform/devices/dos_disk.h"

#include "platform/common/report.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/host/directory.h"
#include "platform/host/files.h"

#include "korvex/byte_order.hpp"

namespace korvex::platform {

namespace {

// The two limits act differently: a short search beyond its limit pushes out the oldest one, as
// DOS programs never close them, while a long search beyond its limit is refused.
constexpr size_t SHORT_SEARCHES_KEPT = 16;
constexpr size_t LONG_SEARCHES_MAX = 64;

// Whether `s` begins with `prefix`, letters compared without case (host drive roots: "c:").
bool starts_without_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char x = s[i], y = prefix[i];
        // Folds ASCII letters only; other bytes must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool separator(char c) {
    return c == '\\' || c == '/';
}

// Empty names are dropped, so "\GAMES\\X\" gives GAMES and X. A leading or trailing separator
// leaves no trace, and callers to whom it matters must look at the path themselves. The parts are
// views into the argument, whose text must outlive them.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t at = 0;
        while (at < path.size() && !separator(path[at])) ++at;
        if (at > 0) parts.push_back(path.substr(0, at));
        path.remove_prefix(at < path.size() ? at + 1 : at);
    }
    return parts;
}

using host::real_path;

bool is_directory(const std::string& path) {
    host::PathInfo info;
    return host::path_info(path, info) && info.kind == host::PathInfo::Kind::directory;
}

constexpr auto put16 = korvex::le16_store;
constexpr auto put32 = korvex::le32_store;
constexpr auto get32 = korvex::le32;

// The packed time and date of the transfer area.
void dos_time(int64_t seconds, uint16_t& time, uint16_t& date) {
    time_t t = static_cast<time_t>(seconds);
    std::tm tm = host::local_time(t);
    if (tm.tm_year < 80) { // before the system's epoch: 1 January 1980
        // Without this the year field, which counts from 1980, would go negative and spill into
        // the other bits.
        tm = std::tm{};
        tm.tm_mday = 1, tm.tm_year = 80;
    }
    // Seconds are stored in steps of two to fit five bits: 13:45:30 packs as 13 << 11 | 45 << 5 |
    // 15 = 6DAFh. In the date, 15 June 1995 packs as 15 << 9 | 6 << 5 | 15 = 1ECFh.
    time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// Bytes 0-20 are left alone, because find_first keeps the drive and the search id there and
// find_next needs them again.
void fill_transfer_area(uint8_t* dta, const DirEntry& e) {
    dta[21] = e.attributes;
    uint16_t time, date;
    dos_time(e.write_time, time, date);
    put16(dta + 22, time);
    put16(dta + 24, date);
    put32(dta + 26, e.size);
    // Clears 13 bytes and copies at most 12, so the name always ends in a zero and nothing of a
    // longer previous name remains.
    std::memset(dta + 30, 0, 13);
    std::memcpy(dta + 30, e.short_name.data(), std::min<size_t>(e.short_name.size(), 12));
}

void fill_long_record(uint8_t* record, const DirEntry& e) {
    std::memset(record, 0, LONG_FIND_RECORD_SIZE);
    put32(record, e.attributes);
    // 100 ns steps since 1601, for creation, access and writing alike.
    uint64_t stamp = (static_cast<uint64_t>(e.write_time) + 11644473600ull) * 10000000ull;
    // Each stamp is stored as two 32-bit halves, the low one first. The sum above moves the start
    // from 1970 to 1601, so a write_time of 0 becomes 116444736000000000.
    for (int at : {4, 12, 20}) {
        put32(record + at, static_cast<uint32_t>(stamp));
        put32(record + at + 4, static_cast<uint32_t>(stamp >> 32));
    }
    put32(record + 32, e.size);
    // The long name's field runs from 44 to 303, 260 bytes; copying at most 259 leaves the zero
    // that the memset put at its end.
    std::memcpy(record + 44, e.long_name.data(), std::min<size_t>(e.long_name.size(), 259));
    std::memcpy(record + 304, e.short_name.data(), std::min<size_t>(e.short_name.size(), 13));
}

// The host's memory running out is the system's "insufficient memory" for the call, never an
// exception into the library.
template <class Fn> uint16_t guarded(Fn fn) {
    try {
        return fn();
    } catch (const std::exception&) {
        return dos_error::insufficient_memory;
    }
}

} // namespace

DiskConfig disk_config_from_environment() {
    DiskConfig config;
    // The settings table checks the value and reports a bad one; off is all that counts here.
    if (const char* lfn = std::getenv("KORVEX_LFN")) config.long_names = std::string(lfn) != "off";
    for (int d = 0; d < 26; ++d) {
        char name[] = "KORVEX_DRIVE_?";
        // Index 13 is the question mark, so the loop looks up KORVEX_DRIVE_A to KORVEX_DRIVE_Z.
        name[13] = static_cast<char>('A' + d);
        if (const char* folder = std::getenv(name)) config.folders[d] = folder;
    }
    return config;
}

DosDisk::DosDisk(InterruptController& interrupts, const DiskConfig& config)
    : interrupts_(interrupts), long_names_(config.long_names) {
    // Every drive gets its default before any configured folder is tried, so a folder that is
    // refused below leaves a usable entry behind.
    for (uint8_t d = 0; d < 26; ++d) drives_[d] = default_drive(d);
    // A host with drive letters of its own (Windows): the current folder's drive is current.
    for (uint8_t d = 0; d < 26; ++d) {
        if (config.folders[d].empty() || drive_map(d, config.folders[d])) continue;
        report("KORVEX_DRIVE_%c=\"%.200s\" is not a folder; drive %c: "
               "stays as it was",
               'A' + d, config.folders[d].c_str(), 'A' + d);
    }
}

// The new drive is built aside and stored only when it has passed the checks, so a refused folder
// changes nothing. Storing it also drops the directory the program had chosen on that drive. An
// empty folder name brings the default back.
bool DosDisk::drive_map(uint8_t drive, const std::string& folder) {
    if (drive >= 26) return false;
    Drive d;
    if (folder.empty()) {
        d = default_drive(drive);
    } else {
        std::string real = real_path(folder);
        if (real.empty() || !is_directory(real)) return false;
        d.kind = Kind::folder;
        // The host's root is kept as an empty string, which inside_drive takes as no limit at all.
        d.root = real == "/" ? "" : real;
    }
    drives_[drive] = d;
    // Remapping can take away the drive the program stands on; index 2, C:, then becomes current.
    if (drives_[current_].kind == Kind::absent) current_ = 2;
    return true;
}

// The host's current folder, on the host's drive "X:" when it has drive letters: its index.
uint8_t DosDisk::host_cwd_drive() {
    std::string here;
    try {
        here = host::current_directory();
    } catch (const std::exception&) {
        return 0xFF; // the host's memory ran out: the drive the program knows stays current
    }
    // "c:/games" gives 2, while "/home/x" has no drive letter and gives FFh, which callers read as
    // none.
    if (here.size() < 2 || here[1] != ':') return 0xFF;
    char letter = here[0] >= 'a' && here[0] <= 'z' ? static_cast<char>(here[0] - 32) : here[0];
    return letter >= 'A' && letter <= 'Z' ? static_cast<uint8_t>(letter - 'A') : 0xFF;
}

// The current drive: on a host with drive letters, the host's current folder's until the
// program selects one.
uint8_t DosDisk::current() const {
    // Asked anew at each call, so a change of the host's current folder shows at once.
    // select_drive ends this for good.
    if (current_follows_host_) {
        uint8_t here = host_cwd_drive();
        if (here < 26 && drives_[here].kind != Kind::absent) return here;
    }
    return current_;
}

// Unmapped: no disk in A: and B:; the host's own drive of that letter where the host has drive
// letters (Windows); else C: is the host's file system from its root, following the current
// folder, and the other letters are absent.
DosDisk::Drive DosDisk::default_drive(uint8_t drive) {
    Drive d;
    std::string own = host::drive_folder(drive);
    if (drive < 2 && own.empty()) {
        d.kind = Kind::no_disk;
    } else if (!own.empty()) {
        d.kind = Kind::folder;
        d.root = own;
        d.follows_host_cwd = true; // while the host's current folder is on it
    } else if (drive == 2 && host_cwd_drive() == 0xFF) {
        d.kind = Kind::folder;
        d.follows_host_cwd = true;
    } else {
        d.kind = Kind::absent;
    }
    return d;
}

// The directory a program has chosen is stored with the drive; until then it is derived from the
// host's current folder at each call. The parts are names as the host spells them, not DOS
// aliases.
std::vector<std::string> DosDisk::cwd_of(const Drive& d) const {
    if (!d.follows_host_cwd) return d.cwd;
    std::vector<std::string> parts;
    std::string here = host::current_directory();
    // Below the drive's root: "C:/games/x" is \GAMES\X of drive C: "C:"; a host drive that
    // the current folder is not on is at its root.
    if (!d.root.empty()) {
        if (!starts_without_case(here, d.root)) return parts;
        here.erase(0, d.root.size());
    }
    for (std::string_view p : split(here)) parts.emplace_back(p);
    return parts;
}

std::string DosDisk::host_of(uint8_t drive, const std::vector<std::string>& parts) const {
    std::string host = drives_[drive].root;
    for (const std::string& p : parts) host = host::path_append(host, p);
    // An empty root with no parts would leave an empty path, so path_append is asked for one
    // instead.
    return host.empty() ? host::path_append("", "") : host;
}

// Compares real paths, with links followed, because a link within the drive may lead out of its
// folder although every name in the path looks harmless.
bool DosDisk::inside_drive(const Drive& d, const std::string& host) const {
    if (d.root.empty()) return true;
    host::PathInfo info;
    std::string real = real_path(host);
    if (real.empty()) {
        // Not there (yet): its folder must be inside. A link that leads nowhere is refused,
        // since creating through it would make a file wherever it points.
        if (host::path_info(host, info, false)) return false;
        size_t slash = host.rfind('/');
        // For a path such as "/new" the only slash is at 0, and cutting there would leave nothing;
        // keeping one character gives "/".
        real = real_path(host.substr(0, slash == 0 ? 1 : slash));
        if (real.empty()) return false;
    }
    // The added slash makes the match end at a whole name: with the root /srv/dos, /srv/dos/a is
    // inside but /srv/dosgames is not.
    return real == d.root || real.compare(0, d.root.size() + 1, d.root + "/") == 0;
}

// Fills out.parts with the names found on the host. With last_may_be_missing, a final name that
// does not exist goes to out.last instead of failing, which is what creating a file needs. From
// the directory GAMES, "..\DATA\NEW.TXT" drops GAMES, finds DATA and leaves NEW.TXT in out.last.
uint16_t DosDisk::resolve(const char* path, bool last_may_be_missing, Place& out) {
    std::string_view p = path;
    uint8_t drive = current();
    if (p.size() >= 2 && p[1] == ':') {
        char letter = p[0] >= 'a' && p[0] <= 'z' ? static_cast<char>(p[0] - 32) : p[0];
        if (letter < 'A' || letter > 'Z') return dos_error::invalid_drive;
        drive = static_cast<uint8_t>(letter - 'A');
        p.remove_prefix(2);
    }
    const Drive& d = drives_[drive];
    if (d.kind == Kind::absent) return dos_error::invalid_drive;
    if (d.kind == Kind::no_disk) {
        // Reading an empty drive is a device fault; whatever the handler answers, it fails.
        interrupts_.raise(vec::critical_error);
        return dos_error::not_ready;
    }
    out.drive = drive;
    // A leading separator starts at the drive's root, anything else at that drive's own current
    // directory, so "D:X" depends on where D: stands.
    out.parts = !p.empty() && separator(p[0]) ? std::vector<std::string>() : cwd_of(d);
    out.last.clear();

    std::vector<std::string_view> names;
    // Dots are removed before the walk, so that the test for the last name is not misled by a
    // trailing "\.".
    for (std::string_view n : split(p))
        if (n != ".") names.push_back(n);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "..") {
            if (out.parts.empty()) return dos_error::path_not_found; // above the root
            out.parts.pop_back();
            continue;
        }
        // The place of a missing name decides the error: the last one is a missing file, an
        // earlier one a missing path.
        bool last = i + 1 == names.size();
        std::string found;
        if (find_name(host_of(drive, out.parts), names[i], found)) {
            out.parts.push_back(found);
        } else if (last && last_may_be_missing) {
            out.last = names[i];
        } else {
            return last ? dos_error::file_not_found : dos_error::path_not_found;
        }
    }
    std::string host = host_of(drive, out.parts);
    if (!out.last.empty()) host = host::path_append(host, out.last);
    // Checked on the finished path, after the walk, since any name found on the way may be a link.
    if (!inside_drive(d, host)) return dos_error::access_denied;
    return dos_error::ok;
}

// The exact spelling wins, which matters on hosts where two names may differ only in case;
// folders_ is asked only when it is not there.
bool DosDisk::find_name(const std::string& dir, std::string_view name, std::string& found) {
    std::string exact(name);
    if (host::directory_has(dir, exact)) {
        found = exact;
        return true;
    }
    return folders_.find(dir, name, found);
}

bool DosDisk::host_path(const char* name, std::string& path) {
    if (!name) return false;
    try {
        return host_path_of(name, path);
    } catch (const std::exception&) {
        return false; // the host's memory ran out
    }
}

bool DosDisk::host_path_of(const char* name, std::string& path) {
    // A file needs a name of its own at the end, not a directory of the path.
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    std::vector<std::string_view> names = split(rest);
    // The empty test must stay first: it stops "C:" and "", for which rest.back() would read an
    // empty view.
    if (names.empty() || separator(rest.back()) || names.back() == "." || names.back() == "..")
        return false;
    Place place;
    // A missing last name is accepted for opening too; the host's own open then fails on it.
    if (resolve(name, true, place) != dos_error::ok) return false;
    path = host_of(place.drive, place.parts);
    if (!place.last.empty()) path = host::path_append(path, place.last);
    return true;
}

// An absent or out-of-range drive leaves the current one as it is, yet the count is still
// returned. The count is at least 5 and reaches the highest drive present: with F: as the last one
// it is 6.
uint8_t DosDisk::select_drive(uint8_t drive) {
    if (drive < 26 && drives_[drive].kind != Kind::absent) {
        current_ = drive;
        current_follows_host_ = false;
    }
    uint8_t count = 5;
    for (uint8_t d = 0; d < 26; ++d)
        if (drives_[d].kind != Kind::absent && d + 1 > count) count = static_cast<uint8_t>(d + 1);
    return count;
}

uint16_t DosDisk::drive_map_query(uint8_t drive, uint8_t* letter) {
    // Callers count from 1 for A:, with 0 for the current drive; 27 becomes index 26 and is
    // refused below.
    uint8_t d = drive == 0 ? current() : static_cast<uint8_t>(drive - 1);
    if (d >= 26 || drives_[d].kind == Kind::absent) return dos_error::invalid_drive;
    if (letter) *letter = 0; // one letter per drive
    return dos_error::ok;
}

// Answers the path in short names, without drive letter or leading separator, so the root is an
// empty string. The buffer must hold 64 bytes, the longest text accepted and its zero.
uint16_t DosDisk::dir_get(uint8_t drive, char* buffer) {
    return guarded([&]() -> uint16_t {
        uint8_t d = drive == 0 ? current() : static_cast<uint8_t>(drive - 1);
        if (d >= 26 || drives_[d].kind == Kind::absent) return dos_error::invalid_drive;
        std::vector<std::string> parts = cwd_of(drives_[d]);
        std::string text;
        std::vector<std::string> walked;
        for (const std::string& p : parts) {
            // Starts as the stored name, which stands if alias_of puts nothing else there. walked
            // keeps the stored names, because the host folder of each next part has to be built
            // from them and not from aliases.
            std::string alias = p;
            folders_.alias_of(host_of(d, walked), p, alias);
            walked.push_back(p);
            text += (text.empty() ? "" : "\\") + alias;
        }
        if (text.size() > 63) return dos_error::path_not_found;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return dos_error::ok;
    });
}

// Joins the stored names as they are; the buffer must hold 260 bytes.
uint16_t DosDisk::long_dir_get(uint8_t drive, char* buffer) {
    return guarded([&]() -> uint16_t {
        if (!long_names_) return dos_error::unsupported;
        uint8_t d = drive == 0 ? current() : static_cast<uint8_t>(drive - 1);
        if (d >= 26 || drives_[d].kind == Kind::absent) return dos_error::invalid_drive;
        std::string text;
        for (const std::string& p : cwd_of(drives_[d])) text += (text.empty() ? "" : "\\") + p;
        if (text.size() > 259) return dos_error::path_not_found;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return dos_error::ok;
    });
}

// Sets the directory of the drive the path names and leaves the current drive alone, so "D:\X"
// typed on C: only moves D:.
uint16_t DosDisk::change(const char* path) {
    return guarded([&]() -> uint16_t {
        if (!path || path[0] == '\0') return dos_error::path_not_found;
        Place place;
        uint16_t error = resolve(path, false, place);
        if (error != dos_error::ok)
            return error == dos_error::file_not_found ? dos_error::path_not_found : error;
        // resolve is content with any name that exists, including a plain file, so the kind is
        // checked here.
        if (!is_directory(host_of(place.drive, place.parts))) return dos_error::path_not_found;
        Drive& d = drives_[place.drive];
        d.cwd = place.parts;
        // From now on the drive keeps its own directory and ignores the host's current folder.
        d.follows_host_cwd = false;
        return dos_error::ok;
    });
}

uint16_t DosDisk::dir_change(const char* path) {
    return change(path);
}

uint16_t DosDisk::long_dir_change(const char* path) {
    if (!long_names_) return dos_error::unsupported;
    return change(path);
}

// Splits the pattern after its last separator, or after the colon when there is none:
// "C:\GAMES\*.SAV" gives "C:\GAMES\" and "*.SAV", "D:*.*" gives "D:" and "*.*". With neither, the
// folder is empty and resolve yields the current directory.
uint16_t DosDisk::list(const char* pattern, uint8_t& drive, std::vector<DirEntry>& entries,
                       std::string& wildcard) {
    if (!pattern) return dos_error::file_not_found;
    std::string_view p = pattern;
    size_t cut = p.find_last_of("\\/");
    if (cut == std::string_view::npos)
        cut = p.size() >= 2 && p[1] == ':' ? 1 : std::string_view::npos;
    std::string folder(cut == std::string_view::npos ? "" : p.substr(0, cut + 1));
    wildcard = cut == std::string_view::npos ? std::string(p) : std::string(p.substr(cut + 1));
    if (wildcard.empty()) return dos_error::file_not_found;
    Place place;
    uint16_t error = resolve(folder.c_str(), false, place);
    if (error != dos_error::ok)
        return error == dos_error::file_not_found ? dos_error::path_not_found : error;
    std::string host = host_of(place.drive, place.parts);
    if (!is_directory(host)) return dos_error::path_not_found;
    drive = place.drive;
    entries = folders_.entries(host, place.parts.empty());
    return dos_error::ok;
}

// Collects every match at once, so files made or deleted during the search do not disturb it.
// Success means at least one entry, which long_find_first relies on when it takes the first
// without a check.
uint16_t DosDisk::search_make(const char* pattern, uint8_t allowed, uint8_t required,
                              bool long_names, uint8_t& drive, Search& search) {
    std::vector<DirEntry> all;
    std::string wildcard;
    if (uint16_t error = list(pattern, drive, all, wildcard)) return error;
    constexpr uint8_t asked = dos_attr::hidden | dos_attr::system | dos_attr::directory;
    for (DirEntry& e : all) {
        // Hidden, system and directory entries appear only when allowed names each such bit they
        // carry: a hidden directory stays out if only directories are allowed. Other bits never
        // exclude an entry by being set. All bits in required must be present.
        if ((e.attributes & asked & ~allowed) || (e.attributes & required) != required) continue;
        // A long search matches either name, so an alias finds its file there too.
        if (wildcard_match(wildcard, e.short_name) ||
            (long_names && wildcard_match(wildcard, e.long_name)))
            search.entries.push_back(std::move(e));
    }
    return search.entries.empty() ? dos_error::no_more_files : dos_error::ok;
}

uint16_t DosDisk::find_first(const char* pattern, uint16_t attributes) {
    return guarded([&]() -> uint16_t {
        Search search;
        uint8_t drive = 0;
        if (uint16_t error =
                search_make(pattern, static_cast<uint8_t>(attributes), 0, false, drive, search))
            return error;
        // Ids count up, which makes the first entry of the map the oldest, the one erased below.
        uint32_t id = next_short_search_++;
        short_searches_[id] = std::move(search);
        // Transfer areas may be abandoned at any time; the oldest searches are forgotten.
        while (short_searches_.size() > SHORT_SEARCHES_KEPT)
            short_searches_.erase(short_searches_.begin());
        // Nothing is written to the transfer area before this point, so a failed search leaves its
        // contents as they were.
        std::memset(dta_, 0, 21);
        dta_[0] = static_cast<uint8_t>(drive + 1);
        put32(dta_ + 1, id);
        return find_next();
    });
}

// Finds its search through the id in bytes 1-4 of the transfer area. A forgotten search, an
// unknown id and a list that has run out all give the same answer.
uint16_t DosDisk::find_next() {
    auto it = short_searches_.find(get32(dta_ + 1));
    if (it == short_searches_.end() || it->second.next >= it->second.entries.size())
        return dos_error::no_more_files;
    fill_transfer_area(dta_, it->second.entries[it->second.next++]);
    return dos_error::ok;
}

uint16_t DosDisk::long_find_first(uint8_t allowed, uint8_t required, const char* pattern,
                                  uint8_t* record, uint16_t* handle) {
    return guarded([&]() -> uint16_t {
        if (!long_names_) return dos_error::unsupported;
        Search search;
        uint8_t drive = 0;
        if (uint16_t error = search_make(pattern, allowed, required, true, drive, search))
            return error;
        // Tested before a handle is taken, so a refusal leaves the table and the counter
        // unchanged.
        if (long_searches_.size() >= LONG_SEARCHES_MAX) return dos_error::too_many_open;
        // Steps over 0 and over handles still in use. Fewer than 64 are open here, so a free one
        // is soon found.
        while (next_long_handle_ == 0 || long_searches_.count(next_long_handle_))
            ++next_long_handle_;
        uint16_t h = next_long_handle_++;
        Search& s = long_searches_[h] = std::move(search);
        fill_long_record(record, s.entries[s.next++]);
        *handle = h;
        return dos_error::ok;
    });
}

// Unlike find_next it tells an unknown handle from a finished search. A finished one stays in the
// table and counts towards the limit until long_find_close.
uint16_t DosDisk::long_find_next(uint16_t handle, uint8_t* record) {
    if (!long_names_) return dos_error::unsupported;
    auto it = long_searches_.find(handle);
    if (it == long_searches_.end()) return dos_error::invalid_handle;
    if (it->second.next >= it->second.entries.size()) return dos_error::no_more_files;
    fill_long_record(record, it->second.entries[it->second.next++]);
    return dos_error::ok;
}

uint16_t DosDisk::long_find_close(uint16_t handle) {
    if (!long_names_) return dos_error::unsupported;
    // erase returns how many entries it removed, so closing the same handle twice reports an
    // invalid handle.
    return long_searches_.erase(handle) ? dos_error::ok : dos_error::invalid_handle;
}

} // namespace korvex::platform
