/*
 * Answers path questions and moves bytes with Win32 calls. Paths go to the wide API through
 * wide_path, and those the system returns come back narrow, with forward slashes. Most failures
 * store their Win32 code in failure, one per thread, which last_error turns into text and clears;
 * while failure is 0 it reads errno instead, so that C library errors can be told too. last_error
 * therefore belongs right after the call that failed.
 */
#include "platform/host/files.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/process.h"
#include "platform/host/win32/wide.h"

namespace korvex::host {

namespace {

// The last failure of this layer: a Win32 code, or 0 when the C library's errno tells.
thread_local DWORD failure = 0;

// The result is false in every case, so a caller can write "return fail()". Call it before
// anything else that could change GetLastError.
bool fail() {
    failure = GetLastError();
    return false;
}

// A count of 116444736000000000 steps is 11644473600 seconds and gives 0, the start of 1970;
// earlier times come out negative.
int64_t seconds_of(const FILETIME& t) {
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime, u.HighPart = t.dwHighDateTime;
    // 100 ns steps since 1601 to seconds since 1970.
    return static_cast<int64_t>(u.QuadPart / 10000000u) - 11644473600ll;
}

void describe(DWORD attributes, uint64_t size, const FILETIME& written, PathInfo& out) {
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    out.kind = folder ? PathInfo::Kind::directory : PathInfo::Kind::file;
    // Windows gives the size field no meaning for a folder, so it is reported as 0.
    out.size = folder ? 0 : size;
    out.write_time = seconds_of(written);
    out.read_only = attributes & FILE_ATTRIBUTE_READONLY;
}

std::string forward_slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

HANDLE handle_of(intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

} // namespace

bool path_info(const std::string& path, PathInfo& out, bool) {
    // Cleared first, so that a failed call leaves kind missing and no values of an earlier one.
    out = PathInfo{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::wide_path(path).c_str(), GetFileExInfoStandard, &data))
        return fail();
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 with low 5 gives 4294967301.
    describe(data.dwFileAttributes,
             static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
             data.ftLastWriteTime, out);
    return true;
}

std::string path_append(const std::string& folder, std::string_view name) {
    // "C:" alone would mean the current folder of that drive, so it becomes "C:/", its root; "dos"
    // in an empty folder becomes "/dos".
    if (folder.empty() && name.size() == 2 && name[1] == ':') return std::string(name) + "/";
    std::string out = folder;
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
    return out.append(name);
}

std::string drive_folder(int index) {
    // Bit 0 of GetLogicalDrives stands for A:, so index 2 looks at bit 2 and gives "C:". The range
    // is checked first, as a negative or too large shift is undefined.
    if (index < 0 || index >= 26 || !(GetLogicalDrives() >> index & 1)) return {};
    return std::string(1, static_cast<char>('A' + index)) + ":";
}

std::string real_path(const std::string& path) {
    // Access 0 asks for no reading or writing, which is enough to learn the name, and backup
    // semantics let a folder be opened as well as a file.
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail();
        return {};
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    // A result below the buffer's size is the length written; otherwise it is the size needed, and
    // the call is made once more with enough room.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(h);
    if (n == 0 || n >= buffer.size()) {
        // Not every system gives the final name of a long path (wine): the full one, whose
        // links are left as they are, is the best there is then.
        std::wstring asked = win32::wide_path(path);
        // Asked with no buffer, the call returns the size including the ending zero; with one, the
        // length without it. The second n must therefore be smaller than the buffer.
        n = GetFullPathNameW(asked.c_str(), 0, nullptr, nullptr);
        if (n == 0) return {};
        buffer.assign(n, L'\0');
        n = GetFullPathNameW(asked.c_str(), n, buffer.data(), nullptr);
        if (n == 0 || n >= buffer.size()) return {};
    }
    std::wstring w(buffer.data(), n);
    // "\\?\C:\..." to "C:/..."; "\\?\UNC\server\share" to "//server/share".
    if (w.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        w = L"\\\\" + w.substr(8);
    else if (w.compare(0, 4, L"\\\\?\\") == 0)
        w = w.substr(4);
    return forward_slashes(win32::narrow(w));
}

std::string current_directory() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    // The first call counts the ending zero and the second does not: "C:\dos" asks for 7 and then
    // returns 6, so the resize drops the zero from the text.
    std::wstring w(n, L'\0');
    n = GetCurrentDirectoryW(n, w.data());
    w.resize(n);
    return forward_slashes(win32::narrow(w));
}

std::string temp_directory() {
    std::vector<wchar_t> buffer(MAX_PATH + 2);
    DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    // Without an answer from Windows the current folder, ".", serves.
    std::string dir = n ? forward_slashes(win32::narrow(std::wstring(buffer.data(), n))) : ".";
    while (dir.size() > 3 && dir.back() == '/') dir.pop_back(); // keep "C:/"
    return dir;
}

void permissions_as_created(const std::string&) {}

bool fifo_create(const std::string&) {
    // No Win32 call has failed here whose code fail() could fetch, so the reason is set by hand.
    failure = ERROR_NOT_SUPPORTED;
    return false;
}

std::string last_error() {
    if (failure != 0) {
        DWORD code = failure;
        // Each stored code is told once; otherwise it would hide a later errno.
        failure = 0;
        return win32::error_text(code);
    }
    return std::strerror(errno);
}

File File::open_read(const std::string& path, bool) {
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail();
        return File();
    }
    // A folder opens only with backup semantics, so this is a file, a pipe or a device.
    return File(reinterpret_cast<intptr_t>(h));
}

File File::create(const std::string& path) {
    HANDLE h = CreateFileW(win32::wide_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail();
        return File();
    }
    return File(reinterpret_cast<intptr_t>(h));
}

File File::create_temporary(const std::string& folder, const std::string& prefix,
                            std::string& path) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/" + prefix + std::to_string(process_id()) + "-" +
               std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(++counter);
        // CREATE_NEW refuses a name that is taken, so the file is a new one, and share mode 0
        // keeps others from opening it while this handle is open.
        HANDLE h = CreateFileW(win32::wide_path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (h != INVALID_HANDLE_VALUE) return File(reinterpret_cast<intptr_t>(h));
        // Only a taken name is worth another try; a missing folder, for one, would fail the same
        // way 100 times.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    fail();
    return File();
}

int64_t File::read(void* into, size_t bytes) {
    DWORD n = 0;
    // ReadFile counts in 32 bits, so one call moves at most 1 GiB: asked for 3 GiB, it returns a
    // short count and the caller must go on from there.
    DWORD want = bytes > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes);
    if (ReadFile(handle_of(handle_), into, want, &n, nullptr)) return n;
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0; // the writer is done
    fail();
    return -1;
}

int64_t File::write(const void* from, size_t bytes) {
    DWORD n = 0;
    // The same limit as in read, so a large write also needs a caller that continues after a short
    // count.
    DWORD want = bytes > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes);
    if (WriteFile(handle_of(handle_), from, want, &n, nullptr)) return n;
    fail();
    return -1;
}

int64_t File::seek(int64_t offset, From from) {
    LARGE_INTEGER distance, at;
    distance.QuadPart = offset;
    DWORD method = from == From::start     ? FILE_BEGIN
                   : from == From::current ? FILE_CURRENT
                                           : FILE_END;
    if (!SetFilePointerEx(handle_of(handle_), distance, &at, method)) {
        fail();
        return -1;
    }
    return at.QuadPart;
}

bool File::info(PathInfo& out) const {
    out = PathInfo{};
    // Pipes and consoles have no file information to ask for; they succeed as other, with size and
    // write time 0.
    if (GetFileType(handle_of(handle_)) != FILE_TYPE_DISK) {
        out.kind = PathInfo::Kind::other;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(handle_of(handle_), &data)) return fail();
    describe(data.dwFileAttributes,
             static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
             data.ftLastWriteTime, out);
    return true;
}

File::Wait File::wait_readable(int ms) {
    HANDLE h = handle_of(handle_);
    switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
        // Anonymous pipes cannot be waited on: look at what is there, a millisecond apart.
        ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms < 0 ? 0 : ms);
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr))
                return GetLastError() == ERROR_BROKEN_PIPE ? Wait::ready : Wait::failed;
            if (available > 0) return Wait::ready;
            // With ms 0 the pipe is looked at once and the wait ends without sleeping; a negative
            // ms waits without limit, as INFINITE does below.
            if (ms >= 0 && GetTickCount64() >= until) return Wait::timed_out;
            Sleep(1);
        }
    }
    case FILE_TYPE_CHAR: {
        DWORD r = WaitForSingleObject(h, ms < 0 ? INFINITE : static_cast<DWORD>(ms));
        return r == WAIT_OBJECT_0  ? Wait::ready
               : r == WAIT_TIMEOUT ? Wait::timed_out
                                   : Wait::failed;
    }
    default: return Wait::ready; // a disk file never waits
    }
}

void File::close() {
    // NONE has the value of INVALID_HANDLE_VALUE, so a File that was never opened, was moved from
    // or is already closed has nothing to close.
    if (handle_ != NONE) CloseHandle(handle_of(handle_));
    handle_ = NONE;
}

std::tm local_time(std::time_t t) {
    std::tm out{};
    // Windows takes the result first and the time second, the reverse of localtime_r.
    localtime_s(&out, &t);
    return out;
}

} // namespace korvex::host
