// The texts the frame loop draws: pattern names and numbers.
#include <cstdio>

#include "demo/demo_state.h"

namespace demo {

const char* pattern_name(int16_t pattern, int16_t laser_mode) {
    static constexpr const char* NAMES[9] = {
        " : normal     ", " : 3-way      ", " : 5-way      ", " : 8-way A/B  ", " : spin single",
        " : spin double", " : sweep      ", " : Homing shot", " : H. Missile ",
    };
    if (pattern >= 0 && pattern < 9) return NAMES[pattern];
    return laser_mode != 0 ? " : H.Laser joint " : " : H.Laser long";
}

void format_number(char* out, int value) {
    std::snprintf(out, 8, " %d", value);
}

} // namespace demo
