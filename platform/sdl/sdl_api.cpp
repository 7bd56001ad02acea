/*
 * Fills the table of SDL2 function pointers once per process and keeps the outcome for later
 * callers. The macro leaves out the header's routing defines here.
 */
#define KORVEX_SDL_API_LOADER
#include "platform/sdl/sdl_api.h"

#include <mutex>

#include "platform/host/library.h"

namespace korvex::platform::sdl {

Api api;

bool sdl_api_load(std::string& why) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        // Static, so that the library object outlives this lambda, as the pointers in api are used
        // after it.
        static host::SharedLibrary library;
        std::string why;
#if defined(_WIN32)
        bool opened = library.open({"SDL2.dll"}, why);
#else
        // The versioned name: what the run-time package installs (the bare .so comes with the
        // development files only).
        bool opened = library.open({"libSDL2-2.0.so.0", "libSDL2.so"}, why);
#endif
        if (!opened) {
            failure = "SDL2 cannot be loaded: " + why;
            return;
        }
// Only the first missing name is reported, though the rest are still looked up.
#define KORVEX_SDL_LOOK_UP(name)                                                                   \
    api.name##_ = reinterpret_cast<decltype(api.name##_)>(library.symbol(#name));                  \
    if (!api.name##_ && failure.empty()) failure = "SDL2 has no " #name;
        KORVEX_SDL_FUNCTIONS(KORVEX_SDL_LOOK_UP)
#undef KORVEX_SDL_LOOK_UP
    });
    // Concurrent callers wait in call_once, so failure is final here; empty means success.
    why = failure;
    return failure.empty();
}

} // namespace korvex::platform::sdl
