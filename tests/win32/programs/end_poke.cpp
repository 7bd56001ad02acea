// korvex-end-poke EVENT PROGRAM [ARGS...]: starts PROGRAM in this console, echoes its output,
// and once it prints "waiting" sends it EVENT from outside, as a user or Windows would:
//
//   ctrl-c        Ctrl+C to the console (this program ignores it)
//   ctrl-c-twice  Ctrl+C, then another 0.2 s later
//   ctrl-break    Ctrl+Break to the console (wine sends none to one process group)
//   destroy       WM_DESTROY posted to the program's window
//   quit          WM_QUIT posted to the program's window thread
//   endsession    WM_ENDSESSION (the session ends) sent to the program's window
//
// Prints "status 0xXXXXXXXX" with the program's whole exit status (a shell under wine sees only
// its low byte) and the time it took to end after the event, or "hung" when it did not end in
// 10 s. For tests/win32/ending_wine_check.sh.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Found {
    DWORD pid;
    HWND hwnd;
};

BOOL CALLBACK find_window(HWND hwnd, LPARAM param) {
    auto* f = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t name[64];
    if (pid == f->pid && GetClassNameW(hwnd, name, 64) && wcscmp(name, L"KorvexWindow") == 0) {
        f->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND window_of(DWORD pid) {
    for (int i = 0; i < 200; ++i) {
        Found f{pid, nullptr};
        EnumWindows(find_window, reinterpret_cast<LPARAM>(&f));
        if (f.hwnd) return f.hwnd;
        Sleep(50);
    }
    return nullptr;
}

BOOL WINAPI on_break(DWORD event) {
    return event == CTRL_BREAK_EVENT; // this program stays
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvex-end-poke EVENT PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string event = argv[1];
    // Under wine a program started from a pipe has no console: make one for the two of them.
    // A console of their own, as a user's: under wine a program started from a pipe has none
    // that takes control events.
    HANDLE error_out = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        std::fprintf(stderr, "korvex-end-poke: no console (error %lu)\n", GetLastError());
        return 2;
    }
    std::string command;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) command += ' ';
        command += '"' + std::string(argv[i]) + '"';
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return 2;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = error_out;
    PROCESS_INFORMATION pi{};
    DWORD flags = 0;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &si, &pi)) {
        std::fprintf(stderr, "korvex-end-poke: cannot start %s (error %lu)\n", argv[2],
                     GetLastError());
        return 2;
    }
    CloseHandle(write_end);
    std::string seen;
    char buffer[256];
    DWORD n;
    while (seen.find("waiting") == std::string::npos &&
           ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        seen.append(buffer, n);
        std::fwrite(buffer, 1, n, stdout);
    }
    std::fflush(stdout);
    auto sent = std::chrono::steady_clock::now();
    bool ok = true;
    if (event == "ctrl-c" || event == "ctrl-c-twice") {
        SetConsoleCtrlHandler(nullptr, TRUE);
        ok = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        if (event == "ctrl-c-twice") {
            Sleep(200);
            ok = ok && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        }
    } else if (event == "ctrl-break") {
        SetConsoleCtrlHandler(on_break, TRUE);
        ok = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    } else {
        HWND hwnd = window_of(pi.dwProcessId);
        if (!hwnd) {
            std::printf("no window\n");
            ok = false;
        } else if (event == "destroy") {
            ok = PostMessageW(hwnd, WM_DESTROY, 0, 0);
        } else if (event == "quit") {
            ok = PostThreadMessageW(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
        } else if (event == "endsession") {
            DWORD_PTR result;
            SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &result);
        } else {
            std::fprintf(stderr, "korvex-end-poke: no event %s\n", event.c_str());
            ok = false;
        }
    }
    if (!ok) std::printf("the event was not sent (error %lu)\n", GetLastError());
    bool ended = WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0;
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent)
                    .count();
    if (!ended) TerminateProcess(pi.hProcess, 99);
    // The rest of its output.
    while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0)
        std::fwrite(buffer, 1, n, stdout);
    if (!ended) {
        std::printf("hung\n");
        return 1;
    }
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    std::printf("status 0x%08lX after %lld ms\n", status, static_cast<long long>(took));
    return 0;
}
