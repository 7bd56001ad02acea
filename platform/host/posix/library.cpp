/*
 * Loads a library with dlopen, trying the names in order until one opens, and looks symbols up
 * through the handle it keeps.
 */
#include "platform/host/library.h"

#include <dlfcn.h>

namespace korvex::host {

bool SharedLibrary::open(std::initializer_list<const char*> names, std::string& why) {
    why.clear();
    for (const char* name : names) {
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) return true;
        const char* e = dlerror();
        // Each failure overwrites the one before, so the last name's reason remains.
        why = e ? e : std::string(name) + ": not found";
    }
    if (why.empty()) why = "no library named";
    return false;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace korvex::host
