// The sound tests' fixture: a library with four sound slots, scratch files, WAV files made
// byte by byte (or by sox), and the card's output as it played.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "image/outside_tools.h"
#include "korvex/korvex.hpp"
#include "support/fixture.h"
#include "support/scratch_dir.h"

namespace korvex::test {

// At 22,050 asked for, the card plays 1,000,000 / 45 = 22,222 samples a second: 45 us each.
constexpr uint64_t SAMPLE_NS = 45'000;
constexpr uint64_t BLOCK_NS = 256 * SAMPLE_NS;

inline void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
inline void put_id(std::vector<uint8_t>& v, const char* id) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
}

struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 11025;
    uint16_t bits = 8;
    uint32_t format_size = 16;                     // 16, 18 or 40
    std::vector<std::vector<uint8_t>> before_data; // whole chunks between format and data
    uint32_t data_length_field = UINT32_MAX;       // the data chunk's size field, if not the data's
};

// A WavSpec with some fields changed: wav_with([](WavSpec& s) { s.channels = 2; }).
template <typename F> WavSpec wav_with(F change) {
    WavSpec s;
    change(s);
    return s;
}

// A WAV file: RIFF, WAVE, the format chunk, any chunks given, the data chunk.
inline std::vector<uint8_t> wav_file(const std::vector<uint8_t>& samples, const WavSpec& s = {}) {
    std::vector<uint8_t> v;
    put_id(v, "RIFF");
    put32(v, 0); // patched below
    put_id(v, "WAVE");
    put_id(v, "fmt ");
    put32(v, s.format_size);
    put16(v, s.tag);
    put16(v, s.channels);
    put32(v, s.rate);
    put32(v, s.rate * s.channels * s.bits / 8);
    put16(v, s.channels * s.bits / 8);
    put16(v, s.bits);
    if (s.format_size >= 18) put16(v, s.format_size - 18);
    if (s.format_size >= 40) { // extensible: valid bits, channel mask, the PCM subformat
        put16(v, s.bits);
        put32(v, 4);
        static const uint8_t PCM[16] = {1,    0, 0, 0,    0, 0,    0x10, 0,
                                        0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        v.insert(v.end(), PCM, PCM + 16);
    }
    for (const auto& chunk : s.before_data) v.insert(v.end(), chunk.begin(), chunk.end());
    put_id(v, "data");
    put32(v, s.data_length_field != UINT32_MAX ? s.data_length_field
                                               : static_cast<uint32_t>(samples.size()));
    v.insert(v.end(), samples.begin(), samples.end());
    uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    std::memcpy(v.data() + 4, &riff, 4);
    return v;
}

inline std::vector<uint8_t> chunk(const char* id, std::vector<uint8_t> body) {
    std::vector<uint8_t> v;
    put_id(v, id);
    put32(v, static_cast<uint32_t>(body.size()));
    v.insert(v.end(), body.begin(), body.end());
    if (body.size() & 1) v.push_back(0);
    return v;
}

// The format chunk of wav_file(samples, s), whole.
inline std::vector<uint8_t> format_chunk(const WavSpec& s = {}) {
    std::vector<uint8_t> f = wav_file({}, s);
    return std::vector<uint8_t>(f.begin() + 12, f.begin() + 20 + s.format_size);
}

// A RIFF WAVE file of the chunks given, in their order.
inline std::vector<uint8_t> riff_wave(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> v;
    put_id(v, "RIFF");
    put32(v, 0);
    put_id(v, "WAVE");
    for (const auto& c : chunks) v.insert(v.end(), c.begin(), c.end());
    uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    std::memcpy(v.data() + 4, &riff, 4);
    return v;
}

// A chunk header whose size field says `size`, whatever follows it.
inline std::vector<uint8_t> chunk_header(const char* id, uint32_t size) {
    std::vector<uint8_t> v;
    put_id(v, id);
    put32(v, size);
    return v;
}

// Bytes that show where each came from, none of them silence: 1 + (7i mod 254) is 1..254.
inline std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(1 + (7 * i) % 254);
    return v;
}

inline std::vector<uint8_t> take_all() {
    std::vector<uint8_t> out(1 << 22);
    out.resize(headless_sound_take(out.data(), static_cast<uint32_t>(out.size())));
    return out;
}

// n blocks of the card's time (at 22,050 asked for).
inline void run_blocks(uint64_t n) {
    headless_time_advance(n * BLOCK_NS);
}

class SoundTest : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        environment("BLASTER=A220 I7 D1 H5 T6");
        ASSERT_EQ(lib_init(1, 4, 0), 0);
    }
    static void environment(const std::string& entry) {
        std::string block = entry + std::string(1, '\0') + "PATH=/bin" + std::string(2, '\0');
        headless_environment_set(block.data(), static_cast<uint32_t>(block.size()));
    }
    void TearDown() override { lib_close(); }

    // Starts the engine with the BLASTER defaults.
    void start(int16_t volume_on = 0, int16_t voices = 8, int16_t rate = 22050) {
        ASSERT_EQ(sound_init(volume_on, voices, rate, -1, -1, -1), 0);
    }
    // A raw slot of exactly these samples.
    void load(int16_t slot, const std::vector<uint8_t>& samples) {
        std::string at = scratch.write("raw" + std::to_string(slot), samples);
        ASSERT_EQ(sound_load_raw(slot, at.c_str(), 0, static_cast<uint16_t>(samples.size())), 0);
    }

    ScratchDir scratch;
};

// End-of-interrupt commands the sound card's handler gave: all of them less the system timer
// handler's, one per timer interrupt (the timer runs at 18.2 Hz from the machine's start).
inline uint32_t card_acknowledgements() {
    return headless_eoi_count() - headless_timer_interrupts();
}

} // namespace korvex::test
