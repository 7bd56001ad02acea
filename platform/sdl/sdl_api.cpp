#define KORVEX_SDL_API_LOADER
#include "platform/sdl/sdl_api.h"

#include <dlfcn.h>

#include <mutex>

namespace korvex::platform::sdl {

Api api;

bool sdl_api_load(std::string& why) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        // The versioned name: what the run-time package installs (the bare .so comes with the
        // development files only).
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) library = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* e = dlerror();
            failure = std::string("SDL2 cannot be loaded: ") + (e ? e : "not found");
            return;
        }
#define KORVEX_SDL_LOOK_UP(name)                                                                   \
    api.name##_ = reinterpret_cast<decltype(api.name##_)>(dlsym(library, #name));                  \
    if (!api.name##_ && failure.empty()) failure = "SDL2 has no " #name;
        KORVEX_SDL_FUNCTIONS(KORVEX_SDL_LOOK_UP)
#undef KORVEX_SDL_LOOK_UP
    });
    why = failure;
    return failure.empty();
}

bool x11_io_error_handler_set(int (*handler)(void* display)) {
    // Only the Xlib that SDL's X11 video opened: never loaded here.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!xlib) return false;
    using Handler = int (*)(void*);
    auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set) set(handler);
    dlclose(xlib); // drops the reference taken above; SDL's stays
    return set != nullptr;
}

} // namespace korvex::platform::sdl
