// Builds without SDL2 have only the headless backend.
#include "platform/backend.h"

namespace korvex::platform {

std::unique_ptr<Backend> make_sdl_backend() {
    return nullptr;
}
bool sdl_backend_built() {
    return false;
}

} // namespace korvex::platform
