// What a request to end from outside does when the program is slow to take it: the logic the
// POSIX signal handlers and Windows' console event handler (which wine can send only in part,
// tests/win32/ending_wine_check.sh) both drive. Each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "korvex/window.h"
#include "platform/common/program_end.h"

namespace korvex::platform {
namespace {

#if GTEST_HAS_DEATH_TEST
int handler_calls = 0;
void count_close() {
    ++handler_calls;
}

TEST(ProgramEnd, ASecondRequestBeforeTheFirstIsTakenEndsAtOnce) {
    EXPECT_EXIT(
        {
            if (!end_outside_request(42)) std::exit(1);
            end_outside_request(42);
            std::exit(2); // not reached: the second request ends the program
        },
        ::testing::ExitedWithCode(42), "");
}

TEST(ProgramEnd, ARequestNotTakenEndsTheProgramAfterTheGrace) {
    EXPECT_EXIT(
        {
            end_outside_request(43);
            end_request_watch(43, false);
            std::exit(2);
        },
        ::testing::ExitedWithCode(43), "did not stop when asked to");
}

// Taken by the close handler: the watch returns and the program runs on; a session's end waits
// for the program's end whatever the handler does.
TEST(ProgramEnd, ATakenRequestEndsTheWatchUnlessTheSessionEnds) {
    EXPECT_EXIT(
        {
            window_close_handler_set(count_close);
            end_outside_request(44);
            std::thread watch([] { end_request_watch(44, false); });
            end_request_take();
            watch.join();
            std::exit(handler_calls == 1 && !end_request_pending() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            window_close_handler_set(count_close);
            end_outside_request(45);
            std::thread watch([] { end_request_watch(45, true); });
            end_request_take();
            watch.join();
            std::exit(1);
        },
        ::testing::ExitedWithCode(45), "did not stop when asked to");
}
#endif

} // namespace
} // namespace korvex::platform
