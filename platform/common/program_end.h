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
constexpr unsigned END_GRACE_S = 3;

// Installs the library's SIGINT and SIGTERM handlers, once per process, each only where the
// program left the signal's default action (a program's own handler stays its own).
void end_signals_install();

// Raises a request to end with `status` (async-signal-safe, any thread). The first raised
// before one is taken wins.
void end_request_raise(int status);
bool end_request_pending();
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
