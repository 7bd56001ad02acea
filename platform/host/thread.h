// The calling thread's place in the host's scheduler.
#pragma once

namespace korvex::host {

// Asks for the calling thread to run before every ordinary thread: a real-time policy at a low
// real-time priority (POSIX: SCHED_FIFO 10), or the highest priority (Windows). false, with
// nothing changed, where the host refuses (no right to it, a container that allows none). No
// allocation, lock or file: an audio thread calls it from its own callback.
bool thread_realtime();

// A write by the calling thread (and the threads it starts) to a connection whose other end has
// gone fails with an error instead of ending the process: on POSIX, SIGPIPE is blocked for the
// thread, so the write answers EPIPE. A window's thread asks for it, so that a display server
// that goes away reaches the library's own handling (one line, status 1). Nothing on Windows,
// which has no such signal.
void thread_broken_pipe_quiet();

} // namespace korvex::host
