// fli_open, fli_frame_play and fli_close: the animation state, its results, the wrap and lib_close.
#include "image/fli_test_support.h"
#include "korvex/korvex.hpp"
#include "support/refused_fli.h"

namespace korvex::test {

using namespace fli_bytes;
using FliFrames = FliTest;

TEST_F(FliFrames, OpenGivesTheHeaderAndKeepsTheAnimationOpenUntilClosed) {
    ASSERT_EQ(open(file({fill_frame(1), fill_frame(2)}, {.speed = 7})), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(speed, 7);
    EXPECT_EQ(error_code(), 29);
    EXPECT_EQ(headless_files_open(), 1u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    EXPECT_EQ(headless_base_memory_free(), memory_free - 65536);
    EXPECT_TRUE(layer_untouched()); // fli_open clears no layer
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(1));
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    fli_close();
    expect_released();
    fli_frame_play(PICTURE_LAYER); // closed: nothing
    EXPECT_TRUE(layer_is(1));
    fli_close();
    expect_released();
}

// The file keeps a ring frame after its three frames; the wrap must not read on into it.
TEST_F(FliFrames, FourCallsOnThreeFramesDecodeFramesZeroOneTwoZero) {
    ASSERT_EQ(
        open(file({fill_frame(10), fill_frame(11), fill_frame(12), fill_frame(99)}, {.frames = 3})),
        0);
    for (uint8_t want : {10, 11, 12, 10, 11}) {
        fli_frame_play(PICTURE_LAYER);
        EXPECT_TRUE(layer_is(want)) << int(want) << " expected, pixel 0 is " << int(layer[0]);
    }
    EXPECT_EQ(state.fli.fli_frame, 2);
    fli_close();
}

TEST_F(FliFrames, OpeningTwiceIsResultFiveAndTheFirstStaysOpen) {
    ASSERT_EQ(open(file({fill_frame(3)})), 0);
    frames = 0xFFFF;
    EXPECT_EQ(::fli_open(write(file({fill_frame(4)}), "other.fli").c_str(), &frames, &speed), 5);
    EXPECT_EQ(error_code(), 21);
    EXPECT_EQ(frames, 0xFFFF); // outputs untouched
    EXPECT_EQ(fli_play(write(file({fill_frame(4)}), "other.fli").c_str(), PICTURE_LAYER, 0, 0), 5);
    EXPECT_TRUE(layer_untouched()); // refused before the layer is cleared
    EXPECT_EQ(headless_files_open(), 1u);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(3));
    fli_close();
    expect_released();
}

TEST_F(FliFrames, OpenResults) {
    for (const RefusedFli& c : refused_fli_headers()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.fli), 4);
        EXPECT_EQ(error_code(), 11);
        EXPECT_EQ(frames, 0xFFFF);
        EXPECT_EQ(state.fli.fli_open_flag, 0);
        expect_released();
    }
    EXPECT_EQ(::fli_open(scratch.path("missing.fli").c_str(), &frames, &speed), 2);
    EXPECT_EQ(error_code(), 4);
    expect_released();
}

TEST_F(FliFrames, FaultsAndShortMemoryFailTheOpenAndReleaseEverything) {
    std::string path = write(file({fill_frame(1)}));
    headless_dos_fault(2, 1); // the header read
    EXPECT_EQ(::fli_open(path.c_str(), &frames, &speed), 3);
    EXPECT_EQ(error_code(), 5);
    expect_released();
    headless_dos_fault(4, 1); // the seek past the header
    EXPECT_EQ(::fli_open(path.c_str(), &frames, &speed), 3);
    expect_released();
    headless_dos_fault(0, 1);
    EXPECT_EQ(::fli_open(path.c_str(), &frames, &speed), 2);
    expect_released();
    headless_base_memory_set(65535);
    EXPECT_EQ(::fli_open(path.c_str(), &frames, &speed), 1);
    EXPECT_EQ(error_code(), 7);
    EXPECT_EQ(headless_files_open(), 0u);
    EXPECT_EQ(headless_critical_guard_armed(), 0);
}

// A frame that fails (here a read fault) leaves the position and frame number; the next call
// reads that frame again from its start.
TEST_F(FliFrames, AFailedFrameIsTriedAgainFromItsStart) {
    ASSERT_EQ(open(file({fill_frame(1), fill_frame(2)})), 0);
    fli_frame_play(PICTURE_LAYER);
    uint32_t position = state.fli.fli_position;
    headless_dos_fault(2, 1); // the next read: the frame read whole
    fli_frame_play(PICTURE_LAYER);
    EXPECT_EQ(state.fli.fli_frame, 1);
    EXPECT_EQ(state.fli.fli_position, position);
    EXPECT_NE(state.fli.problem, nullptr);
    EXPECT_TRUE(layer_is(1));
    EXPECT_EQ(headless_critical_guard_armed(), 0);
    EXPECT_EQ(headless_critical_prompts(), 0u);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(2));
    EXPECT_EQ(state.fli.fli_frame, 0);
    fli_close();
}

TEST_F(FliFrames, AnAnimationOfNoFramesDecodesNothing) {
    ASSERT_EQ(open(file({fill_frame(5)}, {.frames = 0})), 0);
    EXPECT_EQ(frames, 0);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_untouched());
    fli_close();
}

TEST_F(FliFrames, LibCloseClosesAnOpenAnimation) {
    ASSERT_EQ(lib_init(0, 0, 0), 0);
    ASSERT_EQ(open(file({fill_frame(5)})), 0);
    lib_close();
    EXPECT_EQ(state.fli.fli_open_flag, 0);
    expect_released();
    ASSERT_EQ(open(file({fill_frame(6)})), 0); // a new one may be opened
    fli_close();
}

TEST_F(FliFrames, TheCallLayerTakesStrings) {
    std::string path = write(file({fill_frame(8)}, {.speed = 3}));
    uint16_t n = 0, s = 0;
    ASSERT_EQ(korvex::fli_open(path, n, s), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s, 3);
    fli_close();
    EXPECT_EQ(korvex::fli_play(path, PICTURE_LAYER, 0, 0), 0);
    EXPECT_TRUE(layer_is(8));
}

} // namespace korvex::test
