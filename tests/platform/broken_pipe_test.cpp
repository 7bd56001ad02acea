// A window's thread asks that a write to a display server that has gone does not end the
// process: the broken pipe's signal, raised on that thread, is held there, and the write's error
// reaches the library's own handling.
#include <csignal>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/thread.h"

namespace korvex::test {

#ifdef SIGPIPE
TEST(BrokenPipe, ASignalOnAQuietThreadDoesNotEndTheProcess) {
    auto raise_on_a_thread = [](bool quiet) {
        std::thread t([quiet] {
            if (quiet) host::thread_broken_pipe_quiet();
            std::raise(SIGPIPE);
        });
        t.join();
        std::_Exit(7);
    };
    EXPECT_EXIT(raise_on_a_thread(true), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(raise_on_a_thread(false), ::testing::KilledBySignal(SIGPIPE), "");
}
#endif

} // namespace korvex::test
