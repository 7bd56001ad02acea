// fli_play: pacing, the copy to the screen, the stop key, looping, and its results.
#include "image/fli_test_support.h"

namespace korvex::test {

using namespace fli_bytes;
using FliPlay = FliTest;

namespace {

// Three frames, each a colour and a fill of its own.
Bytes three_frames(uint16_t speed) {
    // The two colour packets touch different palette entries, red entry 0 and green entry 1, so
    // after both frames the two colours must stand side by side. The third frame has no colour
    // chunk and leaves the palette as it is.
    Bytes red, green;
    color_packet(red, 0, 1, {63, 0, 0});
    color_packet(green, 1, 1, {0, 63, 0});
    return file({frame({color_chunk(1, red), copy_chunk(filled(1))}),
                 frame({color_chunk(1, green), copy_chunk(filled(2))}), fill_frame(3)},
                {.speed = speed});
}

} // namespace

TEST_F(FliPlay, PlaysEveryFrameWaitingItsSpeedAndShowsTheLast) {
    uint32_t before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(4)), 0);
    // Three frames at a speed of 4 retraces give 3 * 4 = 12, so the last frame is waited for as
    // well.
    EXPECT_EQ(headless_retrace_count() - before, 12u);
    EXPECT_TRUE(layer_is(3));
    EXPECT_EQ(screen(), filled(3));
    Bytes r = registers();
    // Entry 0 is still red here, which shows that the second frame's packet changed entry 1
    // without resetting the colours set before it.
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 6), (Bytes{63, 0, 0, 0, 63, 0}));
    EXPECT_EQ(error_code(), 29);
    expect_released();
}

// A header counting no frames: the first frame is decoded, waited for and shown, then the playing
// stops; with nothing after the header nothing is decoded, and neither is a failure.
TEST_F(FliPlay, AHeaderOfNoFramesPlaysTheFirstFrameTheFileHolds) {
    struct Case {
        const char* what;
        std::vector<Bytes> frames;
        bool shown;
    } cases[] = {
        {"two frames", {fill_frame(5), fill_frame(6)}, true},
        {"one frame", {fill_frame(5)}, true},
        {"the header alone", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t before = headless_retrace_count();
        ASSERT_EQ(play(file(c.frames, {.speed = 2, .frames = 0})), 0);
        // At speed 2 one frame costs 2 retraces, so the two-frame file must also give 2 and not 4.
        EXPECT_EQ(headless_retrace_count() - before, c.shown ? 2u : 0u);
        // With no frame decoded the layer holds 0 and not the sentinel, because fli_play clears
        // its target before it decodes.
        EXPECT_TRUE(layer_is(c.shown ? 5 : 0));
        EXPECT_EQ(fli_problem(), nullptr);
        expect_released();
    }
}

TEST_F(FliPlay, SpeedZeroDoesNotWait) {
    uint32_t before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(0)), 0);
    EXPECT_EQ(headless_retrace_count(), before);
    EXPECT_EQ(screen(), filled(3));
}

TEST_F(FliPlay, IntoAnExpandedMemoryLayerOrTheScreen) {
    ASSERT_EQ(lib_init(1, 0, 0), 0);
    ASSERT_EQ(play(three_frames(1), 1), 0);
    EXPECT_EQ(screen(), filled(3));
    EXPECT_EQ(layer_map(1)[63999], 3);
    // Target 0 is the screen itself. The fixture's base-memory layer is not the target of either
    // play, so its sentinel must survive both.
    ASSERT_EQ(play(three_frames(1), 0), 0);
    EXPECT_EQ(screen(), filled(3));
    EXPECT_TRUE(layer_untouched());
    lib_close();
}

TEST_F(FliPlay, RefusalsLeaveTheLayerClearedOrUntouched) {
    struct Case {
        const char* what;
        Bytes fli;
        int16_t result;
        uint8_t error;
    };
    const Case cases[] = {
        {"640x480", file({fill_frame(1)}, {.width = 640, .height = 480}), 4, 11},
        {"bad magic", file({fill_frame(1)}, {.magic = 0x1234}), 4, 11},
        {"a frame that cannot be decoded", file({frame({}, 0xF1FA, 15)}), 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sentinel is put back for each case, so that a layer of zeros proves this very call
        // cleared it and not the one before.
        std::memset(layer, LAYER_SENTINEL, 64000);
        EXPECT_EQ(play(c.fli), c.result);
        EXPECT_EQ(error_code(), c.error);
        EXPECT_TRUE(layer_is(0));
        expect_released();
    }
    std::memset(layer, LAYER_SENTINEL, 64000);
    // A missing file still leaves the layer cleared, so the clearing comes before the file is
    // opened.
    EXPECT_EQ(fli_play(scratch.path("missing.fli").c_str(), PICTURE_LAYER, 0, 0), 2);
    EXPECT_EQ(error_code(), 4);
    EXPECT_TRUE(layer_is(0));
    expect_released();

    std::memset(layer, LAYER_SENTINEL, 64000);
    // An animation takes 65536 bytes, so this is one byte short. The memory is asked for before
    // the layer is cleared, which is why the sentinel stays. expect_released does not fit here,
    // since it compares the free memory with the amount noted in SetUp.
    headless_base_memory_set(65535);
    EXPECT_EQ(play(three_frames(0)), 1);
    EXPECT_EQ(error_code(), 7);
    EXPECT_TRUE(layer_untouched());
    EXPECT_EQ(headless_files_open(), 0u);
}

TEST_F(FliPlay, AFrameThatFailsEndsThePlayingWithTheEarlierFramesShown) {
    // The second frame's COPY chunk carries 100 bytes where a full picture takes 64000. The play
    // fails with 3, but the first frame stays on both the layer and the screen.
    ASSERT_EQ(play(file({fill_frame(4), frame({chunk(COPY, Bytes(100, 1))})})), 3);
    EXPECT_EQ(error_code(), 5);
    EXPECT_TRUE(layer_is(4));
    EXPECT_EQ(screen(), filled(4));
    expect_released();
}

TEST_F(FliPlay, LoopingNeedsAStopKeyAndTheKeyboardHandler) {
    keyboard_install();
    uint32_t before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, 0, 1), 0); // no stop key: once
    // One round is 3 frames at 1 retrace each, so a count of 3 means the loop request was dropped.
    EXPECT_EQ(headless_retrace_count() - before, 3u);
    keyboard_remove();
    before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, KVX_KEY_ESC, 1), 0); // no handler: once
    EXPECT_EQ(headless_retrace_count() - before, 3u);
}

TEST_F(FliPlay, WithoutTheHandlerStopKeyMinusOnePlaysToTheEnd) {
    // The key is down the whole time, yet without the handler it is not seen: all 3 retraces pass
    // although -1 accepts any key.
    headless_key_press(0x1E, 0);
    uint32_t before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, -1, 0), 0);
    EXPECT_EQ(headless_retrace_count() - before, 3u);
    EXPECT_TRUE(layer_is(3));
}

TEST_F(FliPlay, TheStopKeyEndsThePlayingAfterTheFrameItIsSeenIn) {
    keyboard_install();
    headless_key_press(0x1E, 0); // A is held from the start
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, KVX_KEY_ESC, 0), 0);
    EXPECT_TRUE(layer_is(3)); // A is not Esc
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, -1, 0), 0);
    // The key is already down before the play starts, yet frame one is on the layer and not the
    // cleared 0: the key is looked at after a frame has been decoded, not before the first.
    EXPECT_TRUE(layer_is(1)); // any key: after the first frame
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, 0x1E, 1), 0);
    EXPECT_TRUE(layer_is(1));
    keyboard_remove();
}

TEST_F(FliPlay, ALoopRunsUntilItsKeyArrives) {
    keyboard_install();
    // Two taps of A (40 ms each) before Esc: the 3-frame, 1-retrace loop (43 ms a round) goes
    // round more than once before Esc is pressed.
    headless_key_tap(0x1E, 0);
    headless_key_tap(0x1E, 0);
    headless_key_tap(KVX_KEY_ESC, 0);
    uint32_t before = headless_retrace_count();
    ASSERT_EQ(play(three_frames(1), PICTURE_LAYER, KVX_KEY_ESC, 1), 0);
    // More than 3 retraces means a second round was begun. The call returning at all shows that
    // Esc ended the loop.
    EXPECT_GT(headless_retrace_count() - before, 3u);
    keyboard_remove();
}

TEST_F(FliPlay, HeadlessALoopThatNoInputCanStopEndsTheProgram) {
    std::string path = write(three_frames(1));
    keyboard_install();
    // EXPECT_EXIT runs the call in a child process and checks its exit code and its error output.
    // The test's own process goes on, so the handler is still installed here and has to be removed
    // at the end.
    EXPECT_EXIT(fli_play(path.c_str(), PICTURE_LAYER, KVX_KEY_ESC, 1), ::testing::ExitedWithCode(3),
                "looping animation can never end");
    EXPECT_EXIT(fli_play(path.c_str(), PICTURE_LAYER, 200, 1), ::testing::ExitedWithCode(3),
                "looping animation can never end");
    keyboard_remove();
}

} // namespace korvex::test
