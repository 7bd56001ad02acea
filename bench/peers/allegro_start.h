// Allegro 4 is installed once for the whole run and never taken down (allegro_exit in one
// benchmark would leave the others, run in any order, with a dead library).
#pragma once

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace korvex::bench {

inline void allegro_start() {
    static const bool started = [] {
        install_allegro(SYSTEM_NONE, &errno, std::atexit);
        set_color_depth(8);
        return true;
    }();
    (void)started;
}

} // namespace korvex::bench
