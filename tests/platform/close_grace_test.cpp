// The time a program has to take its window's close (common/close_grace.h): a close waiting
// longer than the grace ends the program with one line; a close the program took starts the count
// again at the next.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/common/close_grace.h"

namespace korvex::platform {

namespace {
// The window's clock reading `t`.
auto at(uint64_t t) {
    return [t] { return t; };
}
} // namespace

#if GTEST_HAS_DEATH_TEST
TEST(CloseGrace, ACloseWaitingPastTheGraceEndsTheProgram) {
    EXPECT_EXIT(
        {
            CloseGrace g;
            g.check(true, at(1000));
            g.check(true, at(1000 + CLOSE_GRACE_NS)); // at the grace, not past it
            g.check(true, at(1001 + CLOSE_GRACE_NS));
            std::exit(2);
        },
        ::testing::ExitedWithCode(1), "did not stop when its window was closed");
}
#endif

TEST(CloseGrace, ACloseTakenStartsTheCountAgain) {
    CloseGrace g;
    g.check(true, at(1000));
    g.check(false, at(2000)); // the program took it
    g.check(true, at(CLOSE_GRACE_NS));
    g.check(true, at(2 * CLOSE_GRACE_NS)); // a grace from the second request, not the first
    g.check(false, at(3 * CLOSE_GRACE_NS));
    g.check(false, at(10 * CLOSE_GRACE_NS)); // none waits: nothing counts
    SUCCEED() << "still running";
}

} // namespace korvex::platform
