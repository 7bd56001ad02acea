#include "platform/common/program_end.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define KORVEX_POSIX_SIGNALS 1
#endif

#include "korvex/korvex.h"
#include "platform/common/window_requests.h"
#include "platform/host/process.h"
#include "platform/scheduler.h"

namespace korvex::platform {

namespace {

// NONE: none raised. Lock-free, so a signal handler may store it. (Windows' statuses are
// negative as ints.)
constexpr int NONE = INT_MIN;
std::atomic<int> raised{NONE};
std::atomic<bool> ending{false};
bool in_close_handler = false;
#ifdef KORVEX_POSIX_SIGNALS
bool watchdog = false; // SIGALRM is ours: a request not taken in time ends the program
std::atomic<int> watched_status{0};
#endif
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

#ifdef KORVEX_POSIX_SIGNALS
void on_alarm(int) {
    // Only async-signal-safe calls here.
    static const char line[] = "korvex: the program did not stop when asked to; ending it\n";
    host::error_write_signal_safe(line, sizeof line - 1);
    std::_Exit(watched_status.load());
}
#endif

#ifdef KORVEX_POSIX_SIGNALS
void on_signal(int signo) {
    int status = 128 + signo;
    if (!end_outside_request(status)) return;
    if (watchdog) {
        watched_status.store(status);
        host::alarm_after(END_GRACE_S);
    }
}

void install(int signo) {
    struct sigaction old {};
    if (sigaction(signo, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO))
        return;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocking call of the program returns and sees it
    sigaction(signo, &sa, nullptr);
}
#endif // KORVEX_POSIX_SIGNALS

#ifdef _WIN32
// On a thread Windows started for the event. Ctrl+C and Ctrl+Break return at once, a thread of
// ours watching the grace (wine calls the handlers one after the other: a second Ctrl+C must
// find this one returned); the console's closing, logoff and shutdown wait here for the
// program's end, since Windows ends the process when this returns (or 5 s after the event).
void on_console_event(bool session_ends) {
    if (!end_outside_request(END_STATUS_CONSOLE)) return;
    if (session_ends)
        end_request_watch(END_STATUS_CONSOLE, true);
    else
        try {
            std::thread([] { end_request_watch(END_STATUS_CONSOLE, false); }).detach();
        } catch (const std::system_error&) {
            // No watcher: the request stands, taken at the program's next service point.
        }
}
#endif

} // namespace

void end_signals_install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#if defined(_WIN32)
    // A program with its own SIGINT handler (the C library's, itself a console handler) keeps it;
    // one that ignores Ctrl+C (SetConsoleCtrlHandler(NULL, TRUE), or started so) is not sent it.
    auto old = std::signal(SIGINT, SIG_DFL);
    if (old != SIG_DFL) {
        std::signal(SIGINT, old);
        return;
    }
    host::console_events_handle(on_console_event);
#elif defined(KORVEX_POSIX_SIGNALS)
    struct sigaction old {};
    if (sigaction(SIGALRM, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
        !(old.sa_flags & SA_SIGINFO)) {
        struct sigaction sa {};
        sa.sa_handler = on_alarm;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGALRM, &sa, nullptr);
        watchdog = true;
    }
    install(SIGINT);
    install(SIGTERM);
#endif // the page ends the program
}

void end_request_raise(int status) {
    int none = NONE;
    if (raised.compare_exchange_strong(none, status))
        service_due.store(true, std::memory_order_relaxed);
}

bool end_outside_request(int status) {
    int none = NONE;
    if (!raised.compare_exchange_strong(none, status)) {
        // Asked again before the program took the first request: it is not listening.
        if (!ending.load()) std::_Exit(status);
        return false;
    }
    service_due.store(true, std::memory_order_relaxed);
    return true;
}

void end_request_watch(int status, bool until_end) {
    using namespace std::chrono;
    auto give_up = steady_clock::now() + seconds(END_GRACE_S);
    while (steady_clock::now() < give_up) {
        if (!until_end && raised.load() == NONE) return;
        std::this_thread::sleep_for(milliseconds(10));
    }
    end_now(status);
}

void end_now(int status) {
    static const char line[] = "korvex: the program did not stop when asked to; ending it\n";
    host::error_write_signal_safe(line, sizeof line - 1);
    std::_Exit(status); // no flush: the program's thread may hold a stream's lock
}

bool end_request_pending() {
    return raised.load(std::memory_order_relaxed) != NONE;
}

void end_request_take() {
    int status = raised.load();
    if (status == NONE) return;
    if (in_close_handler) return; // taken when the handler returns
#ifdef KORVEX_POSIX_SIGNALS
    if (watchdog) host::alarm_after(0);
#endif
    raised.store(NONE);
    close_request_take(status);
}

void close_request_take(int status) {
    CloseHandler handler = close_handler();
    if (!handler) program_end(status);
    close_request_note();
    if (in_close_handler) return;
    in_close_handler = true;
    handler();
    in_close_handler = false;
}

void program_end(int status) {
    if (ending.exchange(true)) std::exit(status); // lib_close itself reached a service point
    lib_close();
    std::fflush(nullptr);
    std::exit(status);
}

bool program_ending() {
    return ending.load(std::memory_order_relaxed);
}

} // namespace korvex::platform
