/*
 * Lists and looks up folder entries with the wide Win32 find calls, leaving the matching of names
 * to the host, and hands names back as narrow text.
 */
#include "platform/host/directory.h"

#include <windows.h>

#include "platform/host/win32/wide.h"

namespace korvex::host {

bool directory_each(const std::string& folder, const std::function<void(const char* name)>& each) {
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileExW(win32::wide_path(path_append(folder, "*")).c_str(), FindExInfoBasic,
                                &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // The root of a drive has no "." or "..", so an empty one finds nothing at all: it could still
    // be read, and the answer is true with no call of each.
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const wchar_t* n = found.cFileName;
        if (n[0] == L'.' && (n[1] == L'\0' || (n[1] == L'.' && n[2] == L'\0'))) continue;
        each(win32::narrow(n).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return true;
}

bool entry_info(const std::string& folder, const std::string& name, PathInfo& out) {
    return path_info(path_append(folder, name), out);
}

bool directory_has(const std::string& folder, std::string& name) {
    if (name.find_first_of("*?") != std::string::npos) return false; // one name, no pattern
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileExW(win32::wide_path(path_append(folder, name)).c_str(),
                                FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    // The search ignores case, so asking for "readme.txt" can turn name into "README.TXT".
    name = win32::narrow(found.cFileName);
    return true;
}

} // namespace korvex::host
