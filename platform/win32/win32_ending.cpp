/*
 * Asks ntdll whether the process is shutting down, through a function found by name at run time.
 */
#include "platform/win32/win32_ending.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace korvex::platform::win32 {

bool process_ending() {
    using Query = BOOLEAN(WINAPI*)();
    // Looked up on the first call only; if it is not found, the answer stays false.
    static const Query query = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll ? reinterpret_cast<Query>(reinterpret_cast<void*>(
                           GetProcAddress(ntdll, "RtlDllShutdownInProgress")))
                     : nullptr;
    }();
    return query && query();
}

} // namespace korvex::platform::win32
