// The audio device's own arithmetic: the card's samples at the device's rate, in pieces of any
// size, and the counters told from the moments callbacks begin.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_audio_stats.h"
#include "platform/sdl/sdl_resampler.h"

namespace korvex::platform::sdl {
namespace {

std::vector<uint8_t> ramp(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(1 + (7 * i) % 254);
    return v;
}

// Runs the resampler over `card` in device pieces of the sizes given, cyclically, for `count`
// device samples; the card samples it takes are counted into `taken`.
std::vector<int16_t> resample(const std::vector<uint8_t>& card, uint32_t from, uint32_t to,
                              uint32_t count, const std::vector<uint32_t>& pieces, size_t& taken) {
    Resampler r;
    r.reset(from, to);
    std::vector<int16_t> out(count);
    taken = 0;
    for (uint32_t done = 0, p = 0; done < count; ++p) {
        uint32_t n = std::min(pieces[p % pieces.size()], count - done);
        uint32_t need = r.input_needed(n);
        EXPECT_LE(taken + need, card.size());
        r.run(card.data() + taken, out.data() + done, n);
        taken += need;
        done += n;
    }
    return out;
}

TEST(Resampler, EqualRatesGiveTheCardsSamplesOneBehind) {
    std::vector<uint8_t> card = ramp(600);
    size_t taken;
    std::vector<int16_t> out = resample(card, 22222, 22222, 500, {512}, taken);
    EXPECT_EQ(out[0], 0); // s[-1]: silence
    for (size_t k = 1; k < out.size(); ++k) ASSERT_EQ(out[k], card[k - 1] * 256 - 32768) << k;
    EXPECT_EQ(taken, 501u); // one ahead: the sample the next device sample starts from
}

TEST(Resampler, PiecesOfAnySizeGiveWhatOneRunGives) {
    struct Case {
        uint32_t from, to;
    };
    for (Case c : {Case{8000, 48000}, Case{22222, 48000}, Case{23255, 44100}, Case{48000, 8000},
                   Case{1'000'000, 48000}, Case{3906, 48000}}) {
        uint32_t count = 9000;
        std::vector<uint8_t> card = ramp(static_cast<size_t>(count) * c.from / c.to + 8);
        size_t whole_taken, piece_taken;
        std::vector<int16_t> whole = resample(card, c.from, c.to, count, {count}, whole_taken);
        std::vector<int16_t> pieces =
            resample(card, c.from, c.to, count, {1, 7, 512, 33, 1024}, piece_taken);
        EXPECT_EQ(whole, pieces) << c.from << " to " << c.to;
        EXPECT_EQ(whole_taken, piece_taken);
        // The card is taken at its own rate: count * from / to samples, and one ahead.
        EXPECT_EQ(whole_taken, static_cast<size_t>(uint64_t{count} * c.from / c.to) + 1);
        // Each device sample lies between the two card samples around it.
        for (uint32_t k = 1; k < count; ++k) {
            uint64_t i = uint64_t{k} * c.from / c.to;
            int lo = std::min<int>(i ? card[i - 1] : 128, card[i]) * 256 - 32768;
            int hi = std::max<int>(i ? card[i - 1] : 128, card[i]) * 256 - 32768;
            ASSERT_TRUE(whole[k] >= lo && whole[k] <= hi) << c.from << " k " << k;
        }
    }
}

constexpr uint32_t RATE = 48000, SAMPLES = 1024;
constexpr uint64_t BUFFER_NS = uint64_t{SAMPLES} * 1'000'000'000 / RATE; // 21.33 ms

TEST(AudioSchedule, CountsLateCallbacksAndTheSamplesTheDeviceRanOutOf) {
    struct Case {
        const char* what;
        std::vector<int64_t> starts_us; // when each callback began
        uint32_t late, underruns;
    };
    const int64_t B = static_cast<int64_t>(BUFFER_NS / 1000);
    std::vector<int64_t> steady, slow_clock, bursts;
    for (int i = 0; i < 2000; ++i) steady.push_back(i * B);
    // A device clock 0.01 % slow: each callback a little later than a buffer's time.
    for (int i = 0; i < 2000; ++i) slow_clock.push_back(i * (B + B / 10000));
    // Two at once, then a gap of two buffers, again and again.
    for (int i = 0; i < 200; ++i) bursts.insert(bursts.end(), {2 * i * B, 2 * i * B + 100});
    const Case cases[] = {
        {"steady", steady, 0, 0},
        {"device clock slow", slow_clock, 0, 0},
        // The callback after each gap spends the slack of the second buffer: late, and the
        // device never ran dry.
        {"in bursts of two", bursts, 199, 0},
        {"half a buffer late once", {0, B, 2 * B + B / 2, 3 * B, 4 * B}, 1, 0},
        // Three buffers late: the device had nothing for two of them; after it the schedule
        // starts again from that callback, so those after it are on time.
        {"three buffers late once", {0, B, 5 * B, 6 * B, 7 * B}, 1, 2 * SAMPLES},
    };
    for (const Case& c : cases) {
        AudioSchedule s;
        s.device_set(RATE, SAMPLES);
        s.restart();
        for (int64_t t : c.starts_us)
            s.callback(static_cast<uint64_t>(t) * 1000 + 5'000'000'000, SAMPLES);
        EXPECT_EQ(s.stats().callbacks, c.starts_us.size()) << c.what;
        EXPECT_EQ(s.stats().late_callbacks, c.late) << c.what;
        // The schedule's 0.5 % allowance for a slow clock: 5 samples a buffer.
        EXPECT_NEAR(s.stats().underruns, c.underruns, 8) << c.what;
    }
}

// A driver that sleeps a fixed time after each buffer (SDL's disk driver: a buffer's time in
// whole ms, 21 ms of the 21.33): each callback is measured against that sleep, and lateness does
// not add up, as it would against the device's clock.
TEST(AudioSchedule, APacedDriversCallbacksAreLateByTheirOwnWaking) {
    constexpr uint64_t SLEEP_NS = 21'000'000, WORK_NS = 20'000;
    struct Case {
        const char* what;
        std::vector<uint64_t> woke_late_ns; // past the sleep, callback by callback
        uint32_t late, underruns;
        uint32_t worst_late_us;
    };
    std::vector<uint64_t> a_little_late(2000, 500'000); // 0.5 ms each time: beyond the slack
    std::vector<uint64_t> once_three_buffers(50, 0);
    once_three_buffers[20] = 3 * BUFFER_NS;
    const Case cases[] = {
        {"0.5 ms late every time", a_little_late, 0, 0, 500},
        {"three buffers late once", once_three_buffers, 1, 2 * SAMPLES, 64'000},
    };
    for (const Case& c : cases) {
        // The same moments held to the clocked schedule, for contrast.
        AudioSchedule paced, clocked;
        paced.device_set(RATE, SAMPLES, SLEEP_NS);
        clocked.device_set(RATE, SAMPLES);
        uint64_t t = 5'000'000'000;
        for (uint64_t late : c.woke_late_ns) {
            t += late;
            for (AudioSchedule* s : {&paced, &clocked}) {
                s->callback(t, SAMPLES);
                s->handed(t + WORK_NS, false);
            }
            t += WORK_NS + SLEEP_NS;
        }
        EXPECT_EQ(paced.stats().late_callbacks, c.late) << c.what;
        EXPECT_NEAR(paced.stats().underruns, c.underruns, 2) << c.what;
        EXPECT_NEAR(paced.stats().worst_late_us, c.worst_late_us, 30) << c.what;
        if (c.late == 0) {
            EXPECT_GT(clocked.stats().late_callbacks, c.woke_late_ns.size() / 2)
                << c.what << ": the clocked schedule adds the lateness up";
            EXPECT_GT(clocked.stats().underruns, 0u) << c.what;
        }
    }
}

TEST(AudioSchedule, TheFirstCallbackAfterARestartIsOnTime) {
    AudioSchedule s;
    s.device_set(RATE, SAMPLES);
    s.callback(1'000'000, SAMPLES);
    s.restart(); // paused for a second, then started again
    s.callback(1'000'000 + 1'000'000'000, SAMPLES);
    s.callback(1'000'000 + 1'000'000'000 + BUFFER_NS, SAMPLES);
    EXPECT_EQ(s.stats().late_callbacks, 0u);
    EXPECT_EQ(s.stats().underruns, 0u);
    EXPECT_LT(s.stats().worst_late_us, 1000u);
}

TEST(AudioSchedule, TheOnsetIsWhenSoundFollowsSilence) {
    AudioSchedule s;
    s.handed(100, false);
    s.handed(200, true);
    s.handed(300, true); // still sounding: the onset stays
    EXPECT_EQ(s.stats().sound_onset_ns, 200u);
    s.handed(400, false);
    s.handed(500, true);
    EXPECT_EQ(s.stats().sound_onset_ns, 500u);
}

} // namespace
} // namespace korvex::platform::sdl
