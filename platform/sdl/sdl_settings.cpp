/*
 * Reads three environment variables in turn over the struct's defaults: an unset one leaves its
 * default, and the first invalid one exits before the rest are read.
 */
#include "platform/sdl/sdl_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvex::platform::sdl {

namespace {

// Never returns, so callers need no error path: the scale check relies on this to keep rejected
// text from atoi.
[[noreturn]] void bad_setting(const char* name, const char* value, const char* expected) {
    std::fprintf(stderr, "korvex: %s=\"%s\" is not valid: expected %s\n", name, value, expected);
    std::exit(2);
}

} // namespace

DisplaySettings display_settings_from_environment() {
    DisplaySettings s;
    // Set but empty is not unset: "" matches neither word and is rejected.
    if (const char* v = std::getenv("KORVEX_ASPECT")) {
        if (std::strcmp(v, "4:3") == 0)
            s.aspect = Aspect::monitor_4_3;
        else if (std::strcmp(v, "square") == 0)
            s.aspect = Aspect::square;
        else
            bad_setting("KORVEX_ASPECT", v, "4:3 or square");
    }
    if (const char* v = std::getenv("KORVEX_SCALE")) {
        // Short-circuiting keeps reads within the string: "7" passes at v[1], "16" at v[2]; "",
        // "05", "17" and "3x" fail.
        bool ok = v[0] >= '1' && v[0] <= '9' &&
                  (v[1] == '\0' || (v[0] == '1' && v[1] >= '0' && v[1] <= '6' && v[2] == '\0'));
        if (!ok) bad_setting("KORVEX_SCALE", v, "a whole number from 1 to 16");
        s.scale = std::atoi(v);
    }
    if (const char* v = std::getenv("KORVEX_FULLSCREEN")) {
        if (std::strcmp(v, "0") == 0)
            s.fullscreen = false;
        else if (std::strcmp(v, "1") == 0)
            s.fullscreen = true;
        else
            bad_setting("KORVEX_FULLSCREEN", v, "0 or 1");
    }
    return s;
}

} // namespace korvex::platform::sdl
