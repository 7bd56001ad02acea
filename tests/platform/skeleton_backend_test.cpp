// The skeleton backend a porter copies: it builds against backend.h and keeps a backend's
// promises on the host's clock.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"

namespace korvex::platform {

std::unique_ptr<Backend> make_skeleton_backend(const Settings& settings);

TEST(SkeletonBackend, WaitsToItsDeadlineOnARealClockAndIsNotInTheTable) {
    Settings settings = Settings::from_environment();
    std::unique_ptr<Backend> b = make_skeleton_backend(settings);
    EXPECT_STREQ(b->name(), "skeleton");
    EXPECT_FALSE(b->clock_virtual());
    uint64_t start = b->now_ns();
    uint64_t deadline = start + 2'000'000;
    while (b->now_ns() < deadline) b->idle(WaitFor::time, deadline);
    EXPECT_GE(b->now_ns(), deadline);
    EXPECT_EQ(backend_find("skeleton"), nullptr);
}

} // namespace korvex::platform
