#include "platform/host/thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

namespace korvex::host {

bool thread_realtime() {
    sched_param p{};
    p.sched_priority = 10;
#if defined(__linux__)
    // The calling thread alone (Linux schedules threads by their own id); no lock of the
    // thread library's, as pthread_setschedparam takes.
    return sched_setscheduler(0, SCHED_FIFO, &p) == 0;
#else
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
#endif
}

void thread_broken_pipe_quiet() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

} // namespace korvex::host
