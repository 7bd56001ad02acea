// The process: its number, its environment and the names of its threads.
#pragma once

#include <string>
#include <vector>

namespace korvex::host {

// The process's number, for names that two running programs must not share.
unsigned long process_id();

// The running program's file, or "" where the host cannot tell.
std::string program_path();

// Every NAME=value entry of the environment, in the host's order.
std::vector<std::string> environment_entries();
// The exit status in what std::system or pclose returned, or -1 when the program did not exit
// (a signal ended it).
int exit_status(int system_result);

// Whether std::system and popen run commands through a POSIX shell (not on Windows).
bool posix_shell_available();

// Whether a variable can be set to "" (not on Windows, where that removes it).
bool environment_keeps_empty_values();

// Whether the program runs with every right over files (root on POSIX; never on Windows).
bool superuser();

// From a signal handler: `bytes` of `text` to the standard error stream, and a SIGALRM after
// `seconds` (0 cancels it; Windows has neither alarm nor the need). Async-signal-safe.
void error_write_signal_safe(const char* text, unsigned bytes);
void alarm_after(unsigned seconds);

// Windows' console control events (Ctrl+C, Ctrl+Break, the console closed, logoff, shutdown)
// go to `handler`, on a thread Windows starts for each event, with whether the session ends with
// it (the console closed, logoff, shutdown: Windows ends the process about 5 s after, whatever
// the handler does). Windows' own handling of them (the process ends at once) is then off.
// False where there are no such events (POSIX: those are signals).
bool console_events_handle(void (*handler)(bool session_ends));

// Names the calling thread (at most 15 characters show), so a profiler or the bench's per-thread
// figures can tell the library's threads apart. Does nothing where the host has no names.
void thread_name_set(const char* name);

// Sets (or, with value nullptr, removes) a variable for this process and what it starts.
void environment_set(const char* name, const char* value);

} // namespace korvex::host
