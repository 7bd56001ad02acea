#include "demo/script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "korvex/machine_controls.h"

namespace demo {

namespace {

bool number(const std::string& word, long min, long max, long& out) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    out = std::stol(word);
    return out >= min && out <= max;
}

// Parses the words after the frame number; returns an empty string or what is wrong.
std::string parse_event(const std::vector<std::string>& w, ScriptEvent& e) {
    long n = 0;
    const std::string& verb = w[1];
    if (verb == "down" || verb == "up") {
        e.kind = ScriptEvent::Kind::key;
        e.pressed = verb == "down";
        size_t at = 2;
        if (w.size() > at && (w[at] == "e0" || w[at] == "E0")) {
            e.extended = true;
            ++at;
        }
        if (w.size() != at + 1 || !number(w[at], 1, 127, n))
            return "expected \"" + verb + " CODE\" or \"" + verb +
                   " e0 CODE\" with a scan code from 1 to 127";
        e.code = static_cast<uint8_t>(n);
        return "";
    }
    if (verb == "mouse") {
        long x = 0, y = 0;
        if (w.size() != 4 || !number(w[2], 0, 319, x) || !number(w[3], 0, 199, y))
            return "expected \"mouse X Y\" with X from 0 to 319 and Y from 0 to 199";
        e.kind = ScriptEvent::Kind::mouse_move;
        e.x = static_cast<int16_t>(x);
        e.y = static_cast<int16_t>(y);
        return "";
    }
    if (verb == "button") {
        if (w.size() != 4 || (w[2] != "left" && w[2] != "right") ||
            (w[3] != "down" && w[3] != "up"))
            return "expected \"button left|right down|up\"";
        e.kind = ScriptEvent::Kind::mouse_button;
        e.code = w[2] == "left" ? 0 : 1;
        e.pressed = w[3] == "down";
        return "";
    }
    return "unknown event \"" + verb + "\" (expected down, up, mouse or button)";
}

} // namespace

bool script_parse(const std::string& text, const std::string& name, Script& script,
                  std::string& error) {
    std::istringstream in(text);
    std::string line;
    int line_number = 0;
    script.events.clear();
    while (std::getline(in, line)) {
        ++line_number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(line_number) + ": " + what;
            return false;
        };
        long frame = 0;
        if (!number(w[0], 0, 99999999, frame))
            return fail("a line starts with its frame number (0 or more), not \"" + w[0] + "\"");
        if (w.size() < 2) return fail("an event follows the frame number");
        ScriptEvent e;
        e.frame = static_cast<uint32_t>(frame);
        std::string what = parse_event(w, e);
        if (!what.empty()) return fail(what);
        script.events.push_back(e);
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool script_load(const std::string& path, Script& script, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return script_parse(text.str(), path, script, error);
}

void script_deliver(const Script& script, uint32_t frame) {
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
