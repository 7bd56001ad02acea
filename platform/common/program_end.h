// How a program ends when the outside asks it to: SIGINT or SIGTERM, the window's close, the
// display going away. Every backend ends the same way.
//
// A request is raised from wherever it comes (a signal handler, the window thread) by storing a
// status and raising service_due, nothing more; it is taken on the program's thread at its next
// service point (Machine::deliver). There, with a close handler set (korvex/window.h) it is one
// more close request: the handler runs, once per request. Without one the program ends as its
// own shutdown would: lib_close, then exit with the request's status:
//
//   window closed     0
//   display lost      1 (after one line saying so)
//   SIGINT, SIGTERM   128 + the signal's number (130, 143), as a shell reports a killed program
//   Windows' console  END_STATUS_CONSOLE for Ctrl+C, Ctrl+Break, the console closed, logoff and
//   events            shutdown: what Windows' own handling ends a console program with
//
// On Windows the window going away (destroyed from outside, the session ending) is the display
// lost. A console's closing, logoff and shutdown end the process about 5 s after the event
// whatever the program does: the close handler runs, and the program ends END_GRACE_S after.
//
// A program that takes no request for END_GRACE_S seconds (busy without service points, blocked
// outside the library), or a second signal before the first was taken, ends at once with the
// same status (_exit: nothing of the program's runs any more).
//
// exit() itself, from any thread and at any moment, is the backend's to make safe: see
// sdl/sdl_backend.cpp (the exit hook) for the order of shutdown it owns.
#pragma once

namespace korvex::platform {

constexpr int END_STATUS_CLOSED = 0;
constexpr int END_STATUS_DISPLAY_LOST = 1;
// STATUS_CONTROL_C_EXIT, 0xC000013A (a shell under wine sees its low byte, 58).
constexpr int END_STATUS_CONSOLE = static_cast<int>(0xC000013Au);
constexpr unsigned END_GRACE_S = 3;

// Installs the library's SIGINT and SIGTERM handlers, once per process, each only where the
// program left the signal's default action (a program's own handler stays its own).
void end_signals_install();

// Raises a request to end with `status` (async-signal-safe, any thread). The first raised
// before one is taken wins.
void end_request_raise(int status);
bool end_request_pending();
// An outside request (a signal, a console event) to end with `status`, from a handler: true when
// it is raised now; false when one was already raised and is not taken yet, which, unless the
// program is ending already, ends the program at once (it is not listening). Async-signal-safe.
bool end_outside_request(int status);
// From a thread other than the program's, after a request was raised: returns once the program
// took it (never when `until_end`: the process ends first); not taken (or not ended) within
// END_GRACE_S seconds, ends the program at once with `status` and one line.
void end_request_watch(int status, bool until_end);
// That end: one line, then _Exit(status).
[[noreturn]] void end_now(int status);
// On the program's thread, at a service point: a raised request goes to the close handler, or
// ends the program.
void end_request_take();

// A close request (the window's, or a raised one) taken on the program's thread: the close
// handler's, or the end with `status`.
void close_request_take(int status);

// lib_close, then exit(status); nothing else ends a program on the outside's request.
[[noreturn]] void program_end(int status);
// True from program_end's start on (lib_close is under way, or exit is).
bool program_ending();

} // namespace korvex::platform
