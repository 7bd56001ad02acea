/*
 * Wraps C library and kernel calls about the running process: its identity, environment, exit
 * codes, alarm and thread name. Console events do not exist here, so asking for them answers
 * false.
 */
#include "platform/host/process.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

extern char** environ;

namespace korvex::host {

unsigned long process_id() {
    return static_cast<unsigned long>(::getpid());
}

std::string program_path() {
    char buffer[4096];
    // readlink adds no ending zero and cuts a long path without an error, so a count that fills
    // the buffer may be a cut path and gives "".
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 && static_cast<size_t>(n) < sizeof buffer
               ? std::string(buffer, static_cast<size_t>(n))
               : std::string();
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    return out;
}

bool posix_shell_available() {
    return true;
}

bool environment_keeps_empty_values() {
    return true;
}

// On Linux a program that exits with 3 arrives here as 768, from which WEXITSTATUS takes the 3.
int exit_status(int system_result) {
    return system_result != -1 && WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1;
}

void environment_set(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

bool superuser() {
    return ::geteuid() == 0;
}

void error_write_signal_safe(const char* text, unsigned bytes) {
    // A bare write uses none of stdio's buffers or locks, which a signal handler must not touch.
    ssize_t ignored = ::write(2, text, bytes);
    (void)ignored;
}

void alarm_after(unsigned seconds) {
    ::alarm(seconds);
}

bool console_events_handle(void (*)(bool)) {
    return false;
}

void thread_name_set(const char* name) {
#if defined(__linux__)
    prctl(PR_SET_NAME, reinterpret_cast<unsigned long>(name), 0UL, 0UL, 0UL);
#else
    (void)name;
#endif
}

} // namespace korvex::host
