/*
 * Loads the first DLL from a list of candidate names that Windows accepts, then looks up its
 * exports by name; a lookup with nothing loaded gives null.
 */
#include "platform/host/library.h"

#include <windows.h>

#include "platform/host/win32/wide.h"

namespace korvex::host {

bool SharedLibrary::open(std::initializer_list<const char*> names, std::string& why) {
    why.clear();
    for (const char* name : names) {
        handle_ = reinterpret_cast<void*>(LoadLibraryW(win32::wide(name).c_str()));
        if (handle_) return true;
        // Each failure replaces the one before, so when no name loads, why describes the last one
        // tried.
        why = std::string(name) + ": " + win32::error_text(GetLastError());
    }
    if (why.empty()) why = "no library named";
    return false;
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace korvex::host
