/*
 * Answers process-level questions and requests through Win32: the program's path, its environment,
 * console events and thread names. Paths and environment entries leave as UTF-8 through narrow,
 * and names and values to be set go in through wide. Some requests have a fixed answer or an empty
 * body on this platform. Console events arrive on a thread that Windows starts, pass through
 * on_console_event and reach the one registered handler.
 */
#include "platform/host/process.h"

#include <windows.h>

#include "platform/host/win32/wide.h"

namespace korvex::host {

unsigned long process_id() {
    return GetCurrentProcessId();
}

std::string program_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A result equal to the buffer's size means the path was cut short. A 300-character path
        // fills the first 260, so the buffer doubles to 520 and the next pass returns 300.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    for (wchar_t& c : buffer)
        if (c == L'\\') c = L'/';
    return win32::narrow(buffer);
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> out;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return out;
    for (const wchar_t* e = block; *e; e += wcslen(e) + 1)
        if (*e != L'=') out.push_back(win32::narrow(e)); // "=C:=C:\..." are the drives' folders
    FreeEnvironmentStringsW(block);
    return out;
}

bool posix_shell_available() {
    return false;
}

bool environment_keeps_empty_values() {
    return false;
}

int exit_status(int system_result) {
    return system_result; // the program's own status, or -1 when it could not be run
}

void environment_set(const char* name, const char* value) {
    // The C library keeps a copy of its own for getenv: both are set.
    _putenv_s(name, value ? value : "");
    // A null value deletes the variable here, as the empty string does in _putenv_s above.
    SetEnvironmentVariableW(win32::wide(name).c_str(),
                            value ? win32::wide(value).c_str() : nullptr);
}

bool superuser() {
    return false;
}

void error_write_signal_safe(const char* text, unsigned bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, bytes, &written, nullptr);
}

void alarm_after(unsigned) {}

namespace {

void (*console_handler)(bool) = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: console_handler(false); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    // Windows may end the process as soon as this returns, so the handler must finish its work
    // before then.
    case CTRL_SHUTDOWN_EVENT: console_handler(true); return TRUE;
    default: return FALSE;
    }
}

} // namespace

bool console_events_handle(void (*handler)(bool session_ends)) {
    // Stored before the routine is installed, because on_console_event calls the pointer without a
    // null check.
    console_handler = handler;
    return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

// SetThreadDescription is Windows 10's (1607 on); older systems and wine without it skip the name.
void thread_name_set(const char* name) {
    using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto describe = reinterpret_cast<Describe>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (!describe) return;
    wchar_t wide[64];
    size_t i = 0;
    // The bound leaves room for the terminator, so names are cut at 63 characters.
    for (; name[i] && i + 1 < sizeof wide / sizeof wide[0]; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
    wide[i] = L'\0';
    describe(GetCurrentThread(), wide);
}

} // namespace korvex::host
