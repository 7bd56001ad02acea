// Every KORVEX_* environment variable, in one table, read in one place.
//
// A row names the variable, what values it takes (choices, a number range, or a text), its
// default and one line of help. The README's settings table, `korvex --help` and
// `korvex-demo --help` are made from these rows. A bad value never ends the program: the
// default stands in for it and the problem is kept, one line per variable, for the program to
// show or act on (settings_problems() in the machine controls; the library's own programs stop
// with it and status 2).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvex::platform {

enum class SettingKind : uint8_t { choice, number, text };

struct Setting {
    const char* name;
    SettingKind kind;
    const char* values;   // choice: "on|off"; number: "0-32767"; text: what it names
    const char* fallback; // the default ("" for none)
    const char* help;     // one line
    const char* fallback_note =
        nullptr; // after the default in the README, e.g. "when built with SDL2"
};

std::span<const Setting> settings_table();
const Setting* setting_find(std::string_view name);

// "`on`, `off`: expanded-memory driver present", as the README's values column shows it.
std::string setting_values_text(const Setting& s);
// The README's row: | `NAME` | values: help | `default` |
std::string setting_markdown_row(const Setting& s);
// Every setting, a line each, for a program's --help.
std::string settings_help_text();

// The values in force: the environment's where they are good, the defaults elsewhere.
class Settings {
  public:
    // Defaults only.
    Settings();
    static Settings from_environment();

    // A variable of the table (asking for another is a programming error: it answers "").
    const std::string& text(std::string_view name) const;
    bool on(std::string_view name) const; // "on" or "1"
    uint32_t number(std::string_view name) const;
    // Whether a good value was set (by the environment or set()), rather than the default.
    bool given(std::string_view name) const;
    // Sets a value as the environment would, checking it; false (and a problem kept) when bad.
    bool set(std::string_view name, std::string_view value);

    // One line per bad value ("KORVEX_SCALE=\"99\" is not valid: expected ...; using 3"),
    // empty when every value was good.
    const std::string& problems() const { return problems_; }

  private:
    std::string values_[32];
    bool given_[32] = {};
    std::string problems_;
};

} // namespace korvex::platform
