/*
 * Keeps the hooks in a function-local static, constructed on the first call, so callers need no
 * set initialisation order.
 */
#include "platform/library_hooks.h"

namespace korvex::platform {

LibraryHooks& library_hooks() {
    static LibraryHooks hooks;
    return hooks;
}

} // namespace korvex::platform
