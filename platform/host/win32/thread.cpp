/*
 * Raises the calling thread to time-critical priority; the broken-pipe call is empty, as Win32 has
 * no SIGPIPE.
 */
#include "platform/host/thread.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace korvex::host {

bool thread_realtime() {
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

void thread_broken_pipe_quiet() {}

} // namespace korvex::host
