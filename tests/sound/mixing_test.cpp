// What the card plays: the handler's mixing of the voices, block by block, read back from the
// card's capture. The engine starts at the moment 0 of a fresh machine; the first two blocks are
// the buffer as start-up left it, and a voice started before the first interrupt is heard from
// the third block on.
#include <algorithm>

#include "sound/sound_support.h"

namespace korvex::test {

namespace {

std::vector<uint8_t> silence(size_t n) {
    return std::vector<uint8_t>(n, 128);
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(from + n)};
}

} // namespace

TEST_F(SoundTest, TheFirstBlocksAreSilence) {
    start();
    run_blocks(4);
    EXPECT_EQ(take_all(), silence(4 * 256));
    EXPECT_EQ(card_acknowledgements(), 4u);
}

TEST_F(SoundTest, AOneShotPlaysSamplesOneTo999AndEnds) {
    std::vector<uint8_t> sound = pattern(1000);
    load(1, sound);
    start();
    sound_play(1, 1, 22050, 0);
    EXPECT_EQ(voice_busy(1), -1);
    EXPECT_EQ(state.sound.active_voices.load(), 1);
    run_blocks(8);
    std::vector<uint8_t> out = take_all();
    ASSERT_EQ(out.size(), 8u * 256);
    EXPECT_EQ(slice(out, 0, 512), silence(512));
    EXPECT_EQ(slice(out, 512, 999), slice(sound, 1, 999));
    EXPECT_EQ(slice(out, 512 + 999, out.size() - 512 - 999), silence(out.size() - 512 - 999));
    EXPECT_EQ(voice_busy(1), 0);
    EXPECT_EQ(state.sound.active_voices.load(), 0);
}

TEST_F(SoundTest, ALoopRepeatsWithoutAGap) {
    std::vector<uint8_t> sound = pattern(1000);
    load(1, sound);
    start();
    sound_play(1, 1, 22050, 1);
    run_blocks(2 + 12);
    std::vector<uint8_t> out = take_all();
    // After sample 999 comes sample 0, then 1 again: every step takes a sample.
    for (size_t i = 0; i < 12 * 256; ++i) ASSERT_EQ(out[512 + i], sound[(i + 1) % 1000]) << i;
    EXPECT_EQ(voice_busy(1), -1);
}

TEST_F(SoundTest, StepsAtOtherFrequencies) {
    std::vector<uint8_t> sound = pattern(4000);
    load(1, sound);
    struct Case {
        int16_t frequency;
    } cases[] = {{11025}, {44100 / 2 + 7}, {32767}, {1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        lib_close();
        fresh_machine();
        environment("BLASTER=A220 I7 D1");
        ASSERT_EQ(lib_init(0, 1, 0), 0);
        load(1, sound);
        start();
        sound_play(1, 1, c.frequency, 0);
        run_blocks(2 + 4);
        std::vector<uint8_t> out = take_all();
        uint32_t step = static_cast<uint32_t>(c.frequency) / 22050 << 16 |
                        (static_cast<uint32_t>(c.frequency) % 22050) * 65536 / 22050;
        uint64_t pos = 0;
        for (size_t i = 0; i < 4 * 256; ++i) {
            pos += step;
            uint64_t at = pos >> 16;
            ASSERT_EQ(out[512 + i], at < 4000 ? sound[at] : 128) << i;
        }
    }
}

TEST_F(SoundTest, VoicesEndingAtABlocksEdgeSumAsAlone) {
    // One-shots whose last sample is a block's last step, falls just before it or just after
    // it, and a loop: four voices summed in one pass and a fifth on its own, each heard alone.
    struct Case {
        int16_t slot;
        size_t length;
        int16_t loop;
    } cases[] = {{1, 767, 0}, {2, 768, 0}, {3, 769, 0}, {4, 1024, 0}, {1, 767, 1}};
    std::vector<uint8_t> sounds[5];
    for (int k = 1; k <= 4; ++k) {
        sounds[k].resize(cases[k - 1].length);
        for (size_t i = 0; i < sounds[k].size(); ++i)
            sounds[k][i] = static_cast<uint8_t>(108 + (i * (k + 3)) % 41);
        load(static_cast<int16_t>(k), sounds[k]);
    }
    start();
    for (int16_t v = 1; v <= 5; ++v) sound_play(cases[v - 1].slot, v, 22050, cases[v - 1].loop);
    // The block at which each voice is made idle: the one whose steps reach its end.
    int ended[6] = {};
    for (int block = 1; block <= 2 + 6; ++block) {
        run_blocks(1);
        for (int16_t v = 1; v <= 5; ++v)
            if (!ended[v] && voice_busy(v) == 0) ended[v] = block;
    }
    EXPECT_EQ(ended[2], ended[1]); // 767 and 768 samples end in one block, 769 and 1,024 next
    EXPECT_EQ(ended[3], ended[1] + 1);
    EXPECT_EQ(ended[4], ended[1] + 1);
    EXPECT_EQ(ended[5], 0);
    std::vector<uint8_t> out = take_all();
    ASSERT_EQ(out.size(), 8u * 256);
    for (size_t i = 0; i < 6 * 256; ++i) {
        int want = 128;
        for (const Case& c : cases) {
            size_t at = c.loop ? (i + 1) % c.length : i + 1;
            if (at < c.length) want += sounds[c.slot][at] - 128;
        }
        ASSERT_EQ(out[512 + i], want) << i;
    }
    EXPECT_EQ(state.sound.active_voices.load(), 1);
}

TEST_F(SoundTest, TwoVoicesAreClampedOnce) {
    struct Case {
        uint8_t a, b, want;
    } cases[] = {{255, 255, 255}, {0, 0, 0}, {200, 100, 172}, {255, 0, 127}, {128, 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.a} * 1000 + c.b);
        load(1, std::vector<uint8_t>(600, c.a));
        load(2, std::vector<uint8_t>(600, c.b));
        start();
        take_all();
        sound_play(1, 1, 22050, 1);
        sound_play(2, 2, 22050, 1);
        run_blocks(4);
        std::vector<uint8_t> out = take_all();
        EXPECT_EQ(slice(out, 512, 512), std::vector<uint8_t>(512, c.want));
        sound_close();
    }
}

TEST_F(SoundTest, ThirtyTwoVoicesAtFullScaleStayInTheAccumulators) {
    lib_close();
    ASSERT_EQ(lib_init(0, 1, 0), 0);
    load(1, std::vector<uint8_t>(600, 0));
    start(0, 32);
    for (int16_t v = 1; v <= 32; ++v) sound_play(1, v, 22050, 1);
    run_blocks(4);
    EXPECT_EQ(*std::min_element(state.sound.accumulators, state.sound.accumulators + 256), -4096);
    std::vector<uint8_t> out = take_all();
    EXPECT_EQ(slice(out, 512, 512), std::vector<uint8_t>(512, 0));
}

TEST_F(SoundTest, VoiceVolumeWithAndWithoutTheTable) {
    struct Case {
        int16_t volume_on, volume;
        uint8_t sample, want;
    } cases[] = {
        {1, 63, 0, 2},  {1, 63, 255, 253}, {1, 0, 0, 128},      {1, 0, 255, 128},
        {1, 32, 0, 64}, {1, 32, 255, 191}, {1, 64 + 32, 0, 64}, // taken modulo 64
        {0, 0, 0, 0},   {0, 0, 255, 255},  {1, 63, 129, 128},   {1, 1, 1, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume_on) + " " + std::to_string(c.volume) + " " +
                     std::to_string(c.sample));
        load(1, std::vector<uint8_t>(600, c.sample));
        start(c.volume_on);
        take_all();
        voice_volume_set(1, c.volume);
        sound_play(1, 1, 22050, 1);
        run_blocks(4);
        EXPECT_EQ(slice(take_all(), 512, 512), std::vector<uint8_t>(512, c.want));
        sound_close();
    }
}

TEST_F(SoundTest, VoicesBeyondTheCountAreNotMixed) {
    load(1, std::vector<uint8_t>(600, 200));
    start(0, 2);
    sound_play(1, 3, 22050, 1);
    run_blocks(4);
    EXPECT_EQ(take_all(), silence(4 * 256));
    EXPECT_EQ(voice_busy(3), -1);
}

TEST_F(SoundTest, NumbersOutsideTheRecordsNameNothing) {
    load(1, std::vector<uint8_t>(600, 200));
    start();
    struct Case {
        int16_t slot, voice;
    } cases[] = {{1, 0}, {1, 33}, {1, -1}, {0, 1}, {-1, 1}, {5, 1}, {260, 1}, {-255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.voice));
        sound_play(c.slot, c.voice, 22050, 1);
        EXPECT_EQ(voice_busy(c.voice), 0);
        EXPECT_EQ(voice_busy(1), 0);
        EXPECT_EQ(state.sound.active_voices.load(), 0);
        voice_stop(c.voice);
        voice_volume_set(c.voice, 3);
    }
    run_blocks(4);
    EXPECT_EQ(take_all(), silence(4 * 256));
}

TEST_F(SoundTest, ALongSoundAtAHighStepReachesItsEnd) {
    // 65,535 samples at 32,767 / 22,050 per step: the position passes 65,535 and must end the
    // voice, not wrap to the start.
    std::vector<uint8_t> sound = pattern(65535);
    load(1, sound);
    start();
    sound_play(1, 1, 32767, 0);
    uint64_t steps = 65535ull * 22050 / 32767 + 2;
    run_blocks(2 + steps / 256 + 2);
    EXPECT_EQ(voice_busy(1), 0);
    std::vector<uint8_t> out = take_all();
    EXPECT_EQ(slice(out, out.size() - 256, 256), silence(256));
}

TEST_F(SoundTest, StopRestartAndActiveVoices) {
    load(1, pattern(5000));
    load(2, std::vector<uint8_t>(5000, 10));
    start();
    sound_play(1, 1, 22050, 0);
    sound_play(1, 2, 22050, 0);
    EXPECT_EQ(state.sound.active_voices.load(), 2);
    sound_play(2, 1, 22050, 0); // a restart with another sound counts once
    EXPECT_EQ(state.sound.active_voices.load(), 2);
    voice_stop(2);
    voice_stop(2);
    EXPECT_EQ(state.sound.active_voices.load(), 1);
    EXPECT_EQ(voice_busy(2), 0);
    run_blocks(3);
    std::vector<uint8_t> out = take_all();
    EXPECT_EQ(slice(out, 512, 256), std::vector<uint8_t>(256, 10));
}

TEST_F(SoundTest, PauseHaltsTheCardAndResumeGoesOn) {
    std::vector<uint8_t> sound = pattern(20000);
    load(1, sound);
    start();
    sound_play(1, 1, 22050, 0);
    run_blocks(3);
    headless_time_advance(100 * SAMPLE_NS); // into the fourth block
    sound_pause();
    EXPECT_EQ(headless_sound_playing(), 0);
    uint32_t eois = card_acknowledgements();
    std::vector<uint8_t> before = take_all();
    EXPECT_EQ(before.size(), 3u * 256 + 100);
    run_blocks(10);
    EXPECT_TRUE(take_all().empty());
    EXPECT_EQ(card_acknowledgements(), eois);
    sound_pause(); // twice does nothing more
    sound_resume();
    EXPECT_EQ(headless_sound_playing(), -1);
    run_blocks(5);
    std::vector<uint8_t> after = take_all();
    before.insert(before.end(), after.begin(), after.end());
    // The voice is where it was: the output goes on as if nothing had happened.
    ASSERT_EQ(before.size(), 3u * 256 + 100 + 156 + 4 * 256);
    EXPECT_EQ(slice(before, 512, 5 * 256), slice(sound, 1, 5 * 256));
}

TEST_F(SoundTest, MasterVolumeGoesToTheMixerRegister) {
    start();
    EXPECT_EQ(headless_sound_master_volume(), 0xFF);
    for (int16_t v : {0, 7, 15, 16 + 3, -1}) {
        mixer_volume_set(v);
        EXPECT_EQ(headless_sound_master_volume(), (v & 15) * 17) << v;
    }
}

TEST_F(SoundTest, TheHandlerRunsThroughWaitsToo) {
    // A program that waits for retraces hears its sound as one that advances the clock does.
    std::vector<uint8_t> sound = pattern(3000);
    load(1, sound);
    start();
    sound_play(1, 1, 22050, 0);
    for (int i = 0; i < 10; ++i) retrace_wait(1);
    std::vector<uint8_t> out = take_all();
    uint64_t played = headless_time_ns() / SAMPLE_NS / 256 * 256;
    ASSERT_EQ(out.size(), played);
    EXPECT_EQ(slice(out, 512, out.size() - 512), slice(sound, 1, out.size() - 512));
    // Polling voice_busy also moves the headless clock on: a program waiting for the end ends,
    // at the interrupt whose block mixes the 3,000th step (the 12th).
    while (voice_busy(1)) {
    }
    EXPECT_GE(headless_time_ns(), 12 * BLOCK_NS);
    EXPECT_LT(headless_time_ns(), 13 * BLOCK_NS);
}

TEST_F(SoundTest, TheWindowIsLeftAsTheProgramHadIt) {
    load(1, pattern(3000));
    uint8_t* layer = layer_map(1);
    layer[5] = 77;
    start();
    sound_play(1, 1, 22050, 1);
    headless_ems_calls_reset();
    run_blocks(20);
    EXPECT_EQ(headless_ems_calls(0x44), 0u);
    EXPECT_EQ(layer_map(1)[5], 77);
}

TEST_F(SoundTest, LoadingIntoAPlayingSlotIsHeardFromTheNextBlock) {
    load(1, std::vector<uint8_t>(5000, 50));
    start();
    sound_play(1, 1, 22050, 1);
    run_blocks(3);
    take_all();
    load(1, std::vector<uint8_t>(5000, 60));
    run_blocks(3); // the two blocks already mixed, then the new sound
    std::vector<uint8_t> out = take_all();
    EXPECT_EQ(slice(out, 0, 512), std::vector<uint8_t>(512, 50));
    EXPECT_EQ(slice(out, 512, 256), std::vector<uint8_t>(256, 60));
}

TEST_F(SoundTest, AnUnacknowledgedCardInterruptsNoMore) {
    // Another handler on the card's line that never reads the status port: one interrupt only.
    start();
    uint32_t calls = 0;
    platform::FarAddress code = platform::machine().interrupts.handler_register([&calls] {
        ++calls;
        return 0;
    });
    platform::machine().interrupts.vector_set(0x0F, code);
    run_blocks(5);
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(take_all().size(), 5u * 256); // the card plays on all the same
}

TEST_F(SoundTest, TheCaptureFileHoldsWhatThePlayed) {
    lib_close();
    std::string capture = scratch.path("capture.wav");
    platform::MachineConfig config;
    config.sound_card.capture = capture;
    fresh_machine(config);
    environment("BLASTER=A220 I7 D1");
    ASSERT_EQ(lib_init(0, 1, 0), 0);
    load(1, pattern(2000));
    start();
    sound_play(1, 1, 22050, 0);
    run_blocks(12);
    std::vector<uint8_t> played = take_all();
    lib_close();
    std::vector<uint8_t> file = ScratchDir::read(capture);
    WavSpec layout;
    layout.rate = 22222;
    EXPECT_EQ(file, wav_file(played, layout));
}

} // namespace korvex::test
