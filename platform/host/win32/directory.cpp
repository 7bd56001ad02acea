#include "platform/host/directory.h"

#include <windows.h>

#include "platform/host/win32/wide.h"

namespace korvex::host {

bool directory_read(const std::string& folder, std::vector<DirectoryItem>& out) {
    out.clear();
    std::string pattern = folder;
    if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\')) pattern += '/';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileExW(win32::wide(pattern).c_str(), FindExInfoBasic, &found,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        std::string name = win32::narrow(found.cFileName);
        if (name == "." || name == "..") continue;
        DirectoryItem item{name, {}};
        bool folder_entry = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        item.info.kind = folder_entry ? PathInfo::Kind::directory : PathInfo::Kind::file;
        item.info.size =
            folder_entry ? 0
                         : static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
        ULARGE_INTEGER t;
        t.LowPart = found.ftLastWriteTime.dwLowDateTime;
        t.HighPart = found.ftLastWriteTime.dwHighDateTime;
        item.info.write_time = static_cast<int64_t>(t.QuadPart / 10000000u) - 11644473600ll;
        item.info.read_only = found.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
        out.push_back(std::move(item));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return true;
}

} // namespace korvex::host
