// The calling thread's place in the host's scheduler.
#pragma once

namespace korvex::host {

// Asks for the calling thread to run before every ordinary thread: a real-time policy at a low
// real-time priority (POSIX: SCHED_FIFO 10), or the highest priority (Windows). false, with
// nothing changed, where the host refuses (no right to it, a container that allows none). No
// allocation, lock or file: an audio thread calls it from its own callback.
bool thread_realtime();

} // namespace korvex::host
