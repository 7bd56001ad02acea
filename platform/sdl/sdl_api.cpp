#define KORVEX_SDL_API_LOADER
#include "platform/sdl/sdl_api.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <mutex>

#include "platform/host/library.h"

namespace korvex::platform::sdl {

Api api;

namespace {
host::SharedLibrary sdl_library; // kept open: what was looked up in it may be called at exit
} // namespace

bool sdl_api_load(std::string& why) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        host::SharedLibrary& library = sdl_library;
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
#define KORVEX_SDL_LOOK_UP(name)                                                                   \
    api.name##_ = reinterpret_cast<decltype(api.name##_)>(library.symbol(#name));                  \
    if (!api.name##_ && failure.empty()) failure = "SDL2 has no " #name;
        KORVEX_SDL_FUNCTIONS(KORVEX_SDL_LOOK_UP)
#undef KORVEX_SDL_LOOK_UP
    });
    why = failure;
    return failure.empty();
}

#ifdef SDL_VIDEO_DRIVER_X11
bool x11_io_error_handler_set(int (*handler)(void* display)) {
    // Only the Xlib that SDL's X11 video opened: never loaded here.
    host::SharedLibrary xlib;
    if (!xlib.open_if_loaded("libX11.so.6")) return false;
    using Handler = int (*)(void*);
    auto set = reinterpret_cast<Handler (*)(Handler)>(xlib.symbol("XSetIOErrorHandler"));
    if (set) set(handler);
    return set != nullptr;
}

bool x11_place_without_manager(SDL_Window* window, int x, int y, int w, int h) {
    auto info_of = reinterpret_cast<SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)>(
        sdl_library.symbol("SDL_GetWindowWMInfo"));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!info_of || !info_of(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    host::SharedLibrary xlib;
    if (!xlib.open_if_loaded("libX11.so.6")) return false;
    auto intern =
        reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(xlib.symbol("XInternAtom"));
    auto owner = reinterpret_cast<Window (*)(Display*, Atom)>(xlib.symbol("XGetSelectionOwner"));
    auto screen = reinterpret_cast<int (*)(Display*)>(xlib.symbol("XDefaultScreen"));
    auto place = reinterpret_cast<int (*)(Display*, Window, int, int, unsigned, unsigned)>(
        xlib.symbol("XMoveResizeWindow"));
    auto flush = reinterpret_cast<int (*)(Display*)>(xlib.symbol("XFlush"));
    bool placed = false;
    if (intern && owner && screen && place && flush) {
        Display* d = info.info.x11.display;
        char name[24];
        std::snprintf(name, sizeof name, "WM_S%d", screen(d));
        // A manager owns the selection WM_Sn of its screen.
        if (owner(d, intern(d, name, False)) == None) {
            place(d, info.info.x11.window, x, y, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
            flush(d);
            placed = true;
        }
    }
    return placed;
}
#else
bool x11_io_error_handler_set(int (*)(void*)) {
    return false;
}
bool x11_place_without_manager(SDL_Window*, int, int, int, int) {
    return false;
}
#endif

} // namespace korvex::platform::sdl
