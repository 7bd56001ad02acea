// Host names as the operating system shows them: attributes, name order, 8.3 aliases and
// wildcard matching.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/devices/dos_disk.h"
#include "platform/host/directory.h"

namespace korvex::platform {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Characters an 8.3 name may hold besides letters and digits.
bool short_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// One part of an alias: spaces and dots dropped, letters upper-cased, anything else one '_'
// per character (a UTF-8 sequence is one character).
std::string alias_part(std::string_view s, size_t limit) {
    std::string out;
    for (size_t i = 0; i < s.size() && out.size() < limit; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b == ' ' || b == '.') continue;
        if (b >= 0x80 && b < 0xC0) continue; // continuation byte
        out += short_name_char(static_cast<char>(b)) ? upper(static_cast<char>(b)) : '_';
    }
    return out;
}

// Letters without case first, then the bytes, so the order is the same on every machine.
bool name_before(const DirEntry& a, const DirEntry& b) {
    const std::string &x = a.long_name, &y = b.long_name;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        char p = upper(x[i]), q = upper(y[i]);
        if (p != q) return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    }
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
}

uint8_t attributes_of(const std::string& name, const host::PathInfo& info) {
    bool folder = info.kind == host::PathInfo::Kind::directory;
    uint8_t a = folder ? dos_attr::directory : dos_attr::archive;
    if (name[0] == '.') a |= dos_attr::hidden;
    // The host's read-only: on POSIX the write bit of the program's class, whatever root's powers.
    if (!folder && info.read_only) a |= dos_attr::read_only;
    return a;
}

bool match_here(const char* p, const char* n) {
    // Iterative * with one point to come back to, as ? and letters only move forward.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && upper(*p) == upper(*n))) {
            ++p, ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

} // namespace

std::string short_name_of(const std::string& name) {
    if (name.empty() || name[0] == '.') return "";
    size_t dot = name.find('.');
    if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return "";
    size_t base = dot == std::string::npos ? name.size() : dot;
    size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base < 1 || base > 8 || ext > 3 || (dot != std::string::npos && ext == 0)) return "";
    std::string out;
    for (char c : name) {
        if (c != '.' && !short_name_char(c)) return "";
        out += upper(c);
    }
    return out;
}

bool entry_stat(const std::string& host_dir, DirEntry& e) {
    host::PathInfo info;
    if (!host::entry_info(host_dir, e.long_name, info)) return false;
    e.attributes = attributes_of(e.long_name, info);
    e.size = info.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(info.size);
    e.write_time = info.write_time;
    return true;
}

void names_order_and_alias(std::vector<DirEntry>& entries) {
    std::sort(entries.begin(), entries.end(), name_before);

    // Names that are 8.3 already take their own form first; the others get NAME~N in name
    // order, the lowest N no other entry has.
    std::unordered_set<std::string> taken;
    for (DirEntry& e : entries) {
        // Two host names differing in case only: the second one gets an alias.
        e.short_name = short_name_of(e.long_name);
        if (!e.short_name.empty() && !taken.insert(e.short_name).second) e.short_name.clear();
    }
    // The candidates of a name depend only on the first six characters of its base and on its
    // extension; every N below `first_free` of those was found taken, and stays taken, so the
    // next name of the same kind starts there instead of at 1 (a folder of thousands of
    // similar names is then aliased in one pass, not in their square).
    std::unordered_map<std::string, uint32_t> first_free;
    for (DirEntry& e : entries) {
        if (!e.short_name.empty()) continue;
        std::string_view whole = e.long_name;
        while (!whole.empty() && whole[0] == '.') whole.remove_prefix(1);
        size_t dot = whole.rfind('.');
        std::string base = alias_part(whole.substr(0, dot), 8);
        std::string ext = dot == std::string_view::npos ? "" : alias_part(whole.substr(dot + 1), 3);
        if (base.empty()) base = "_";
        uint32_t& n = first_free.try_emplace(base.substr(0, 6) + "." + ext, 1).first->second;
        for (; n < 1000000; ++n) {
            std::string tail = "~" + std::to_string(n);
            std::string candidate = base.substr(0, std::min<size_t>(6, 8 - tail.size())) + tail;
            if (!ext.empty()) candidate += "." + ext;
            if (taken.insert(candidate).second) {
                e.short_name = std::move(candidate);
                ++n;
                break;
            }
        }
    }
}

std::vector<DirEntry> directory_entries(const std::string& host_dir, bool drive_root) {
    return FolderIndex().entries(host_dir, drive_root);
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
    if (match_here(pattern.c_str(), name.c_str())) return true;
    size_t n = pattern.size();
    // "X.*" also matches X without a dot, and "X." matches only names without one.
    if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return match_here(pattern.substr(0, n - 2).c_str(), name.c_str());
    if (n >= 2 && pattern[n - 1] == '.' && pattern != ".." && name.find('.') == std::string::npos)
        return match_here(pattern.substr(0, n - 1).c_str(), name.c_str());
    return false;
}

} // namespace korvex::platform
