// The start and stop of a window's thread (common/window_thread.h): start returns what the
// thread reported, having joined a thread that failed; a thread that opened runs on after its
// report until asked to stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/common/window_thread.h"

namespace korvex::platform {

TEST(WindowThread, AFailedStartReturnsWhyWithTheThreadEnded) {
    WindowThread t;
    std::thread::id body_thread;
    std::string error = t.start([&](WindowThread::Opening& opening) {
        body_thread = std::this_thread::get_id();
        opening.done("no display");
    });
    EXPECT_EQ(error, "no display");
    EXPECT_FALSE(t.running()) << "joined";
    EXPECT_NE(body_thread, std::this_thread::get_id());
}

TEST(WindowThread, AnOpenedThreadRunsOnUntilAskedToStop) {
    WindowThread t;
    std::atomic<int> passes{0};
    std::atomic<bool> saw_itself{false};
    std::string error = t.start([&](WindowThread::Opening& opening) {
        opening.done(""); // the opener's side is gone from here on
        saw_itself = t.on_this_thread();
        while (!t.stop_asked()) {
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(error, "");
    ASSERT_TRUE(t.running());
    EXPECT_FALSE(t.on_this_thread());
    while (passes < 3) std::this_thread::yield();
    t.stop_ask();
    t.join();
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(saw_itself);
}

} // namespace korvex::platform
