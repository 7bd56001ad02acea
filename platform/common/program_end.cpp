#include "platform/common/program_end.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define KORVEX_POSIX_SIGNALS 1
#endif

#include "korvex/korvex.h"
#include "platform/common/window_requests.h"
#include "platform/host/process.h"
#include "platform/scheduler.h"

namespace korvex::platform {

namespace {

// -1: none raised. Lock-free, so a signal handler may store it.
std::atomic<int> raised{-1};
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

#ifndef __EMSCRIPTEN__
void on_signal(int signo) {
    int status = 128 + signo;
    int none = -1;
    if (!raised.compare_exchange_strong(none, status)) {
        // Asked again before the program took the first request: it is not listening.
        if (!ending.load()) std::_Exit(status);
        return;
    }
    service_due.store(true, std::memory_order_relaxed);
#ifdef KORVEX_POSIX_SIGNALS
    if (watchdog) {
        watched_status.store(status);
        host::alarm_after(END_GRACE_S);
    }
#endif
}

void install(int signo) {
#ifdef KORVEX_POSIX_SIGNALS
    struct sigaction old {};
    if (sigaction(signo, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO))
        return;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocking call of the program returns and sees it
    sigaction(signo, &sa, nullptr);
#else
    auto old = std::signal(signo, on_signal);
    if (old != SIG_DFL) std::signal(signo, old);
#endif
}
#endif // __EMSCRIPTEN__

} // namespace

void end_signals_install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef __EMSCRIPTEN__
    return; // the page ends the program
#else
#ifdef KORVEX_POSIX_SIGNALS
    struct sigaction old {};
    if (sigaction(SIGALRM, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
        !(old.sa_flags & SA_SIGINFO)) {
        struct sigaction sa {};
        sa.sa_handler = on_alarm;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGALRM, &sa, nullptr);
        watchdog = true;
    }
#endif
    install(SIGINT);
    install(SIGTERM);
#endif
}

void end_request_raise(int status) {
    int none = -1;
    if (raised.compare_exchange_strong(none, status))
        service_due.store(true, std::memory_order_relaxed);
}

bool end_request_pending() {
    return raised.load(std::memory_order_relaxed) >= 0;
}

void end_request_take() {
    int status = raised.load();
    if (status < 0) return;
    if (in_close_handler) return; // taken when the handler returns
#ifdef KORVEX_POSIX_SIGNALS
    if (watchdog) host::alarm_after(0);
#endif
    raised.store(-1);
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
