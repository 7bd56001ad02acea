// The waveOut device pulls blocks on its own thread, stops pulling when stopped, and follows
// every change of rate. Needs a waveOut device: under wine, ALSA's null device gives one
// (tests/win32/window_wine_check.sh sets it up); without one the tests are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/win32_audio.h"

namespace korvex::platform::win32 {

namespace {

// Waits up to 5 s for the device to have rendered more than `than` blocks.
bool pulls_past(const Audio& audio, uint64_t than) {
    for (int i = 0; i < 500; ++i) {
        if (audio.blocks_rendered() > than) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(Win32Audio, PullsUntilStoppedAndFollowsEveryRate) {
    Audio audio;
    if (!audio.start(22050)) GTEST_SKIP() << "no waveOut device";
    ASSERT_TRUE(pulls_past(audio, 4));
    EXPECT_EQ(audio.device_rate(), 22050u);

    audio.stop();
    uint64_t stopped_at = audio.blocks_rendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(audio.blocks_rendered(), stopped_at) << "rendered after stop returned";

    // Each of 20 rates in a row gets a device of its own rate that pulls again.
    const uint32_t rates[] = {8000, 11025, 22050, 23000, 44100};
    for (int i = 0; i < 20; ++i) {
        uint32_t rate = rates[i % 5];
        SCOPED_TRACE(rate);
        uint64_t before = audio.blocks_rendered();
        audio.lock(); // as the card starts its output, with the device's lock held
        ASSERT_TRUE(audio.start(rate));
        audio.unlock();
        ASSERT_TRUE(pulls_past(audio, before + 2));
        EXPECT_EQ(audio.device_rate(), rate);
    }
}

} // namespace korvex::platform::win32
