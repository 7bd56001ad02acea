// The library's own lines (no window, no sound, a setting it could not take, the display gone,
// a program that would not stop): all of them go through report(), to the sink the program set
// (machine_controls.h, report_sink_set) or else to stderr as "korvex: LINE". Any thread may
// report (the window thread does, for a lost display); a line is formatted into a fixed buffer,
// nothing is allocated. The one line report() cannot carry is the signal watchdog's, written
// from a signal handler (program_end.cpp).
#pragma once

namespace korvex::platform {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void report(const char* format, ...);

// The program's name, as a line that concerns the program names it.
const char* program_name();

// The machine cannot go on (the host's memory ran out where the operation has no failure to
// give; or, with `without`, the program has no machine): one line, then the program ends with
// status 1.
[[noreturn, gnu::cold]] void cannot_go_on(const char* without = nullptr);

} // namespace korvex::platform
