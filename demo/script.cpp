/*
 * Turns the text of an input script into events sorted by frame, then feeds them to the headless
 * keyboard and mouse one frame at a time. Loading first gathers the whole text under a size and a
 * waiting limit, then splits it into lines and words and lets a table pick the parser for the
 * event's name. A parser fills in one event and answers with an empty string, or with a complaint
 * that gets the script's name and line number put before it. Delivery keeps no position of its
 * own: it searches the list for the frame asked for, so it depends on the sort that ends a
 * successful parse.
 */
#include "demo/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "demo/key_names.h"
#include "korvex/machine_controls.h"
#include "platform/host/files.h"

namespace demo {

bool script_number(const std::string& word, uint32_t min, uint32_t max, uint32_t& out) {
    if (word.empty()) return false;
    uint64_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        // Capping at max + 1 keeps a word of any length from overflowing while still marking it as
        // too large. With max 127, "1000" goes 1, 10, 100, 128 and is refused; further digits
        // leave it at 128. Leading zeros are accepted, and out is written only on success.
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(c - '0'), uint64_t{max} + 1);
    }
    if (n < min || n > max) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

std::string script_quote(const std::string& word) {
    constexpr size_t LONGEST = 40;
    auto piece = [](unsigned char c) {
        if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        return std::string(hex);
    };
    std::string all;
    for (unsigned char c : word) {
        all += piece(c);
        // The first pass only finds out whether the escaped word fits, so it can stop as soon as
        // it is too long.
        if (all.size() > LONGEST) break;
    }
    if (all.size() <= LONGEST) return "\"" + all + "\"";
    std::string cut;
    for (unsigned char c : word) {
        std::string p = piece(c);
        // Whole pieces only, so a \xNN is never split, with 3 characters kept for the dots. A word
        // of 41 letters shows 37 and the dots; eleven control bytes show nine escapes (36
        // characters) and the dots.
        if (cut.size() + p.size() > LONGEST - 3) break;
        cut += p;
    }
    return "\"" + cut + "...\"";
}

namespace {

using Words = std::vector<std::string>;

// A key as the events name it: a scan code, 1 to 127, or a key name (key_names.h), which
// also says whether the key sends E0h.
bool key_code(const std::string& word, uint8_t& code, bool& extended) {
    if (const KeyName* k = key_name_find(word)) {
        code = k->code;
        // Only ever switched on here: an e0 written in the script stays in force even when the
        // named key does not ask for it.
        extended = extended || k->extended;
        return true;
    }
    uint32_t n = 0;
    if (!script_number(word, 1, 127, n)) return false;
    code = static_cast<uint8_t>(n);
    return true;
}

// Each event's words after the frame number (w[1] is the event's name); an empty string or
// what is wrong. A tap is a press now and its release a frame later, so that the frame sees it.
std::string key_event(const Words& w, ScriptEvent& e) {
    const std::string& verb = w[1];
    e.kind = ScriptEvent::Kind::key;
    e.pressed = verb != "up";
    e.tap = verb == "tap";
    size_t at = 2;
    if (w.size() > at && (w[at] == "e0" || w[at] == "E0")) {
        e.extended = true;
        ++at;
    }
    // The exact count comes first, so w[at] exists when it is read. "down e0" alone has 3 words
    // with at = 3 and is refused, as is any word after the key.
    if (w.size() != at + 1 || !key_code(w[at], e.code, e.extended))
        return "expected \"" + verb + " KEY\" or \"" + verb +
               " e0 KEY\" with a scan code from 1 to 127 or a key name (esc, left, KVX_KEY_1, ...)";
    return "";
}

std::string mouse_event(const Words& w, ScriptEvent& e) {
    uint32_t x = 0, y = 0;
    if (w.size() != 4 || !script_number(w[2], 0, 319, x) || !script_number(w[3], 0, 199, y))
        return "expected \"mouse X Y\" with X from 0 to 319 and Y from 0 to 199";
    e.kind = ScriptEvent::Kind::mouse_move;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    return "";
}

std::string button_event(const Words& w, ScriptEvent& e) {
    if (w.size() != 4 || (w[2] != "left" && w[2] != "right") || (w[3] != "down" && w[3] != "up"))
        return "expected \"button left|right down|up\"";
    e.kind = ScriptEvent::Kind::mouse_button;
    e.code = w[2] == "left" ? 0 : 1;
    e.pressed = w[3] == "down";
    return "";
}

struct EventForm {
    const char* name;
    std::string (*parse)(const Words&, ScriptEvent&);
};
// A new event needs a row here and its name in the message of parse_event; a new kind also needs a
// case in script_deliver.
constexpr EventForm EVENTS[] = {{"down", key_event},
                                {"up", key_event},
                                {"tap", key_event},
                                {"mouse", mouse_event},
                                {"button", button_event}};

std::string parse_event(const Words& w, ScriptEvent& e) {
    // Reads w[1] unchecked: the caller must have made sure of at least two words.
    for (const EventForm& form : EVENTS)
        if (w[1] == form.name) return form.parse(w, e);
    return "unknown event " + script_quote(w[1]) + " (expected down, up, tap, mouse or button)";
}

std::string system_error(const std::string& path, const char* what) {
    return path + ": " + what + " (" + korvex::host::last_error() + ")";
}

// The whole file, or false with the error. Pipes and devices are read as they come, each wait
// for more bounded, so a pipe without a writer cannot hold the program for ever.
bool read_bounded(const std::string& path, const ScriptReadLimits& limits, std::string& text,
                  std::string& error) {
    using korvex::host::File;
    using korvex::host::PathInfo;
    File file = File::open_read(path, true);
    PathInfo info;
    if (!file.is_open() || !file.info(info)) {
        // A folder does not open as a file on every host: say what it is.
        if (korvex::host::path_info(path, info) && info.kind == PathInfo::Kind::directory)
            error = path + ": is a folder, not a script";
        else
            error = system_error(path, "cannot be read");
        return false;
    }
    if (info.kind == PathInfo::Kind::directory) {
        error = path + ": is a folder, not a script";
        return false;
    }
    std::string limit = std::to_string(limits.max_bytes >> 20) + " MB";
    // An early refusal for regular files, whose size is known. The count in the loop below covers
    // pipes, and a file that grows while it is read.
    if (info.kind == PathInfo::Kind::file && info.size > limits.max_bytes) {
        error = path + ": larger than a script may be (" + limit + ")";
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        // The limit is for each wait, not for the whole read: with the default 10 seconds, a
        // writer that sends a little every 9 seconds is read on until the size limit.
        File::Wait ready = file.wait_readable(limits.wait_ms);
        if (ready == File::Wait::timed_out) {
            error = path + ": nothing more came in " +
                    (limits.wait_ms % 1000 ? std::to_string(limits.wait_ms) + " ms"
                                           : std::to_string(limits.wait_ms / 1000) + " seconds") +
                    " (a pipe that nothing writes to?)";
            return false;
        }
        int64_t n = file.read(buffer, sizeof buffer);
        if (n == 0) return true;
        // Tested before n < 0, so that having no data yet leads to another wait and not to an
        // error.
        if (n == File::WOULD_BLOCK) continue;
        if (n < 0) {
            error = system_error(path, "cannot be read");
            return false;
        }
        // Checked before appending, so text never exceeds the limit; exactly max_bytes is still
        // accepted.
        if (text.size() + static_cast<size_t>(n) > limits.max_bytes) {
            error = path + ": larger than a script may be (" + limit + ")";
            return false;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

bool script_parse(const std::string& text, const std::string& name, Script& script,
                  std::string& error) {
    static const std::string BOM = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, BOM.size(), BOM) == 0 ? text.substr(BOM.size()) : text);
    std::string line;
    int line_number = 0;
    // Events from an earlier parse are dropped at once. After a failure the list holds the lines
    // before the bad one, unsorted, so use it only when the result is true.
    script.events.clear();
    while (std::getline(in, line)) {
        ++line_number;
        // Without a '#', find gives npos and the whole line stays. A carriage return from a CRLF
        // file counts as white space when the words are split.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Words w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(line_number) + ": " + what;
            return false;
        };
        uint32_t frame = 0;
        if (!script_number(w[0], 0, SCRIPT_LAST_FRAME, frame))
            return fail("a line starts with its frame number (0 to " +
                        std::to_string(SCRIPT_LAST_FRAME) + "), not " + script_quote(w[0]));
        if (w.size() < 2) return fail("an event follows the frame number");
        ScriptEvent e;
        e.frame = frame;
        std::string what = parse_event(w, e);
        if (!what.empty()) return fail(what);
        script.events.push_back(e);
        if (e.tap) {
            // "5 tap esc" becomes a press in frame 5 and a release in frame 6. A tap in the last
            // permitted frame therefore puts its release one past SCRIPT_LAST_FRAME.
            e.frame = frame + 1;
            e.pressed = false;
            script.events.push_back(e);
        }
    }
    // Lines may come in any frame order, and a tap's release may belong after later lines. The
    // sort must be stable, or a press and a release in the same frame could change places.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool script_load(const std::string& path, Script& script, std::string& error,
                 const ScriptReadLimits& limits) {
    std::string text;
    // The script is left untouched when reading fails; the path doubles as the name in parse
    // errors.
    return read_bounded(path, limits, text, error) && script_parse(text, path, script, error);
}

void script_deliver(const Script& script, uint32_t frame) {
    // Binary search for the frame's first event. A frame without events does nothing, one asked
    // for twice is delivered twice, and the events of a skipped frame are not made up later.
    auto first = std::lower_bound(script.events.begin(), script.events.end(), frame,
                                  [](const ScriptEvent& e, uint32_t f) { return e.frame < f; });
    for (auto it = first; it != script.events.end() && it->frame == frame; ++it) {
        switch (it->kind) {
        case ScriptEvent::Kind::key:
            if (it->pressed)
                headless_key_press(it->code, it->extended);
            else
                headless_key_release(it->code, it->extended);
            break;
        case ScriptEvent::Kind::mouse_move: headless_mouse_move(it->x, it->y); break;
        case ScriptEvent::Kind::mouse_button: headless_mouse_button(it->code, it->pressed); break;
        }
    }
}

} // namespace demo
