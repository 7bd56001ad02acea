/*
 * Checks, stores and describes settings, all from the rows of one table. The helpers that split a
 * row's values string serve both the checks and the wording of help and error messages, so
 * changing a row changes them together. A row's position in the table is also its slot in the
 * arrays of a Settings object. Such an object starts from the fallbacks, from_environment() passes
 * the variables it finds through set(), and the getters look the name up and convert the stored
 * text at each call.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"

namespace korvex::platform {

// The backends' names, from the table the build makes (backend_table.cpp.in).
extern const char BACKEND_CHOICES[];

namespace {

using K = SettingKind;

// The values string is parsed, so its form matters: choices are separated by '|' with no spaces,
// and a number range is "min-max" in decimal. Fallbacks are copied into Settings without going
// through valid(), so a new row's fallback has to fit its own values. The help text lists the rows
// in this order.
constexpr Setting TABLE[] = {
    {"KORVEX_PLATFORM", K::choice, BACKEND_CHOICES, "sdl",
     "the backend: Windows' own window, sound and input (on Windows), a window, sound and input "
     "through SDL2, none (a virtual clock), or the web page (in a build for the web)",
     "when built with SDL2 elsewhere than on Windows, `win32` on Windows, `web` in a build for "
     "the web, else `headless`"},
    {"KORVEX_EMS", K::choice, "on|off", "on", "expanded-memory driver present"},
    {"KORVEX_EMS_PAGES", K::number, "0-32767", "2048", "free 16 KB expanded-memory pages"},
    {"KORVEX_BASE_MEMORY", K::number, "0-2147483647", "2097152", "free base memory in bytes"},
    {"KORVEX_EMS_WINDOW", K::choice, "copy|alias", "copy",
     "how the expanded-memory window shows a page: copied in and out, or mapped into it"},
    {"KORVEX_MOUSE", K::choice, "on|off", "on", "mouse driver present"},
    {"KORVEX_SOUND", K::choice, "on|off", "on", "sound card present (at 220h, line 7, DMA 1)"},
    {"KORVEX_SOUND_CAPTURE", K::text, "a file name", "",
     "records everything the sound card plays into this 8-bit WAV file"},
    {"KORVEX_SOUND_BUFFER", K::number, "64-8192", "2048",
     "samples in each buffer of the audio device (SDL backend, 48,000 a second)"},
    {"KORVEX_ASPECT", K::choice, "4:3|square", "4:3",
     "the window's picture: the period monitor's 4:3, or square pixels"},
    {"KORVEX_SCALE", K::number, "1-16", "3",
     "window size as a multiple of 320×240 (4:3) or 320×200 (square)"},
    {"KORVEX_FULLSCREEN", K::choice, "0|1", "0", "1 starts the window in fullscreen"},
    {"KORVEX_LFN", K::choice, "on|off", "on", "the long-file-name functions exist"},
    {"KORVEX_CONTROLLERS", K::choice, "on|off", "on",
     "game controllers drive the game port's two sticks (SDL and Win32 backends; mapping "
     "below)"},
    {"KORVEX_HEADLESS_SECONDS", K::number, "1-4000000", "",
     "headless, the program ends after this many virtual seconds, with status 0"},
    {"KORVEX_SCREENSHOT_DIR", K::text, "a folder", "", "where korvex-demo's F12 screenshots go",
     "(the folder the program started in)"},
};
constexpr size_t COUNT = sizeof TABLE / sizeof TABLE[0];

// Exact, case-sensitive search. COUNT means not found, so callers compare with it before using the
// result as an index.
size_t index_of(std::string_view name) {
    for (size_t i = 0; i < COUNT; ++i)
        if (name == TABLE[i].name) return i;
    return COUNT;
}

// The choices of a "a|b|c" list.
template <typename F> void each_choice(const Setting& s, F f) {
    std::string_view all = s.values;
    for (;;) {
        size_t bar = all.find('|');
        f(all.substr(0, bar));
        if (bar == std::string_view::npos) return;
        all.remove_prefix(bar + 1);
    }
}

// Splits at the first dash: "64-8192" gives min 64 and max 8192. The pieces are copied into
// strings because strtoull needs a terminating zero, which a string_view does not promise. Meant
// for number rows only.
void range_of(const Setting& s, uint64_t& min, uint64_t& max) {
    std::string_view v = s.values;
    size_t dash = v.find('-');
    min = std::strtoull(std::string(v.substr(0, dash)).c_str(), nullptr, 10);
    max = std::strtoull(std::string(v.substr(dash + 1)).c_str(), nullptr, 10);
}

// What a bad value should have been: "on or off", "a whole number from 1 to 16".
std::string expected(const Setting& s) {
    if (s.kind == K::number) {
        uint64_t min, max;
        range_of(s, min, max);
        return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    }
    if (s.kind == K::text) return s.values;
    std::string out;
    int n = 0, total = 0;
    // The choices are counted first, so that the second pass knows which one is last: with three,
    // the second follows ", " and the third follows " or ".
    each_choice(s, [&](std::string_view) { ++total; });
    each_choice(s, [&](std::string_view c) {
        if (n > 0) out += n + 1 == total ? " or " : ", ";
        out += c;
        ++n;
    });
    return out;
}

bool valid(const Setting& s, std::string_view value) {
    switch (s.kind) {
    case K::choice: {
        bool found = false;
        each_choice(s, [&](std::string_view c) { found = found || c == value; });
        return found;
    }
    case K::number: {
        // Plain decimal digits, no sign, no leading zero.
        if (value.empty() || value.size() > 12 || (value.size() > 1 && value[0] == '0'))
            return false;
        uint64_t n = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + static_cast<uint64_t>(c - '0');
        }
        uint64_t min, max;
        range_of(s, min, max);
        return n >= min && n <= max;
    }
    // A variable that is set but empty is therefore a bad value, not the same as an unset one.
    case K::text: return !value.empty();
    }
    return false;
}

} // namespace

std::span<const Setting> settings_table() {
    return {TABLE, COUNT};
}

// The pointer is into the static table, so it stays good for the whole run; null for an unknown
// name.
const Setting* setting_find(std::string_view name) {
    size_t i = index_of(name);
    return i < COUNT ? &TABLE[i] : nullptr;
}

// Choices are joined with commas rather than shown as the raw list, whose '|' would split the cell
// of the Markdown table this text goes into.
std::string setting_values_text(const Setting& s) {
    std::string out;
    if (s.kind == K::choice) {
        each_choice(s, [&](std::string_view c) {
            if (!out.empty()) out += ", ";
            (out += '`').append(c) += '`';
        });
    } else if (s.kind == K::number) {
        uint64_t min, max;
        range_of(s, min, max);
        out = std::to_string(min) + "–" + std::to_string(max);
    } else {
        out = s.values;
    }
    return out + ": " + s.help;
}

std::string setting_markdown_row(const Setting& s) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on "text" + std::string.
    std::string fallback = "none";
    if (*s.fallback) (fallback = "`").append(s.fallback) += '`';
    // The note follows "none" too: KORVEX_SCREENSHOT_DIR has an empty fallback and a note, and its
    // cell reads "none (the folder the program started in)".
    if (s.fallback_note) fallback += std::string(" ") + s.fallback_note;
    return "| `" + std::string(s.name) + "` | " + setting_values_text(s) + " | " + fallback + " |";
}

// What KORVEX_CONTROLLERS's "mapping below" promises: sdl/sdl_controllers.h's mapping, told in
// the game port's terms (the positions as joystick_x and joystick_y report them).
constexpr const char* CONTROLLER_MAPPING =
    "Game controllers (SDL backend) stand in for the game port's two sticks, plugged in\n"
    "or out at any time, read whether or not the window has the focus:\n"
    "  one controller   left stick = stick A, right stick = stick B; buttons A and B are\n"
    "                   stick A's buttons 1 and 2, X and Y stick B's\n"
    "  a second one     becomes stick B: its left stick, A and B\n"
    "  plain joystick   (no known mapping) axes 0 and 1, then 2 and 3 for stick B;\n"
    "                   buttons 0 to 3 as A, B, X, Y\n"
    "  positions        linear: joystick_x and joystick_y report about 79 (left or up),\n"
    "                   439 (centred) and 799 (right or down); no controller: not connected\n";

// What an unset or refused setting comes to in this build: the table's fallback, but for the
// backend, this build's default (the table's first row: win32 on Windows, headless without SDL2).
const char* fallback_in_use(const Setting& s) {
    if (std::strcmp(s.name, "KORVEX_PLATFORM") == 0) return backend_table().front().name;
    return s.fallback;
}

std::string settings_help_text() {
    std::string out;
    for (const Setting& s : TABLE) {
        // A number row shows its range as written in the table, such as 1-16, where expected()
        // would give a whole phrase.
        out += "  " + std::string(s.name) + "=" + (s.kind == K::number ? s.values : expected(s));
        out += "\n      " + std::string(s.help);
        if (*s.fallback) out += std::string(" (default ") + fallback_in_use(s) + ")";
        out += "\n";
    }
    return out + "\n" + CONTROLLER_MAPPING;
}

Settings::Settings() {
    // Adding rows past the size of the arrays in settings.h stops the build here, instead of
    // writing beyond them at run time.
    static_assert(COUNT <= sizeof values_ / sizeof values_[0]);
    for (size_t i = 0; i < COUNT; ++i) values_[i] = TABLE[i].fallback;
}

// An unset variable keeps its fallback and given() stays false for it. The result of set() can be
// ignored because a refused value leaves its line in problems().
Settings Settings::from_environment() {
    Settings s;
    for (const Setting& row : TABLE)
        if (const char* v = std::getenv(row.name)) s.set(row.name, v);
    return s;
}

bool Settings::set(std::string_view name, std::string_view value) {
    size_t i = index_of(name);
    // An unknown name is refused without adding to problems().
    if (i == COUNT) return false;
    const Setting& row = TABLE[i];
    if (!valid(row, value)) {
        // The value comes from outside, so at most 40 bytes of it are shown, with control
        // characters as '?': a newline in it would break the rule of one line per problem.
        std::string shown(value.substr(0, 40));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        problems_ += std::string(row.name) + "=\"" + shown + "\" is not valid: expected " +
                     expected(row) + "; using " + (*row.fallback ? fallback_in_use(row) : "none") +
                     "\n";
        return false;
    }
    values_[i] = value;
    given_[i] = true;
    return true;
}

const std::string& Settings::text(std::string_view name) const {
    // The function returns a reference, so the empty answer for an unknown name has to be an
    // object that outlives the call.
    static const std::string none;
    size_t i = index_of(name);
    return i < COUNT ? values_[i] : none;
}

bool Settings::given(std::string_view name) const {
    size_t i = index_of(name);
    return i < COUNT && given_[i];
}

bool Settings::on(std::string_view name) const {
    const std::string& v = text(name);
    return v == "on" || v == "1";
}

// Number rows hold digits already checked by set(), and the largest range ends at 2147483647, so
// the cast loses nothing. An empty text gives 0: KORVEX_HEADLESS_SECONDS has no fallback and
// starts at 1, so 0 there means it was not set.
uint32_t Settings::number(std::string_view name) const {
    return static_cast<uint32_t>(std::strtoul(text(name).c_str(), nullptr, 10));
}

} // namespace korvex::platform
