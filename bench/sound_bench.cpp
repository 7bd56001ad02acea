// The sound engine's interrupt-time work: mixing one block of 256 samples of 8 or 32 voices,
// with the volume table and without (voices at full level), as the handler does it, beside its
// limit, a plain loop doing only the stepping and summing. The voices
// play 8-bit sounds of 20,000 samples, looped, at different frequencies around the mixing rate.
// Allegro 4's software mixer does the same block in peers/allegro_sound.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_names.h"
#include "lib/sound/mixer.h"
#include "lib/sound/sound_state.h"
#include "sound_fixtures.h"

namespace {

using namespace korvex;

struct Engine {
    std::unique_ptr<SoundState> s = std::make_unique<SoundState>();
    std::vector<uint8_t> slots;
    std::vector<uint8_t> table = std::vector<uint8_t>(VOLUME_TABLE_BYTES);

    Engine(int voices, bool volume) : slots(bench::SOUNDS * SLOT_BYTES, 128) {
        for (int k = 0; k < bench::SOUNDS; ++k) {
            std::vector<uint8_t> sound = bench::sound(k);
            std::copy(sound.begin(), sound.end(), slots.begin() + k * SLOT_BYTES);
        }
        for (int smp = 0; smp < 256; ++smp)
            for (int v = 0; v < 64; ++v)
                table[smp * 64 + v] = static_cast<uint8_t>((smp - 128) * v / 64 + 128);
        s->slot_store = slots.data();
        s->slots_mixable = bench::SOUNDS;
        s->voice_count = static_cast<uint16_t>(voices);
        s->volume_on = volume ? 1 : 0;
        s->volume_table = volume ? table.data() : nullptr;
        s->mixing_rate = bench::RATE;
        for (int n = 1; n <= voices; ++n) {
            Voice& v = s->voices[n];
            uint32_t f = bench::frequency(n);
            v.slot.store(static_cast<uint16_t>(1 + n % bench::SOUNDS));
            v.end.store(bench::LENGTH);
            v.loop_length.store(bench::LENGTH);
            v.loop.store(1);
            v.volume.store(static_cast<uint16_t>(bench::volume(n) >> 2)); // 0-255 to 0-63
            v.step.store(f / bench::RATE << 16 | (f % bench::RATE) * 65536 / bench::RATE);
        }
        s->active_voices.store(static_cast<uint8_t>(voices));
    }
};

void mix(benchmark::State& st, int voices, bool volume) {
    Engine e(voices, volume);
    for (auto _ : st) {
        sound::mix_block(*e.s);
        benchmark::DoNotOptimize(e.s->mixing_buffer);
    }
    st.SetItemsProcessed(st.iterations() * BLOCK_SAMPLES);
}

// The limit: a plain loop that steps and sums the same voices' 8-bit samples the same way (16.16
// positions, through the volume table or not, clamped into 8 bits), with nothing else: no end
// or loop test inside the block (the sounds are long enough that a block never passes an end;
// a voice past its end is put back once per block, outside the loop), no shared fields.
template <bool VOLUME> void plain_loop(benchmark::State& st, int voices) {
    Engine e(voices, VOLUME);
    struct Plain {
        const uint8_t* data;
        const uint8_t* table;
        uint32_t pos, step;
    };
    std::vector<Plain> v;
    for (int n = 1; n <= voices; ++n) {
        const Voice& voice = e.s->voices[n];
        v.push_back({e.slots.data() + (voice.slot.load() - 1) * SLOT_BYTES,
                     e.table.data() + (voice.volume.load() & 63), 0, voice.step.load()});
    }
    int16_t acc[BLOCK_SAMPLES];
    uint8_t out[BLOCK_SAMPLES];
    for (auto _ : st) {
        std::fill(std::begin(acc), std::end(acc), int16_t{0});
        for (Plain& p : v) {
            const uint8_t* __restrict data = p.data;
            const uint8_t* __restrict table = p.table;
            int16_t* __restrict sum = acc;
            const uint32_t step = p.step;
            uint32_t pos = p.pos;
            for (int k = 0; k < BLOCK_SAMPLES; ++k) {
                pos += step;
                uint8_t sample = data[pos >> 16];
                if constexpr (VOLUME) sample = table[sample * 64];
                sum[k] = static_cast<int16_t>(sum[k] + sample - 128);
            }
            p.pos = (pos >> 16) >= bench::LENGTH - 1024 ? pos & 0xFFFF : pos;
        }
        for (int i = 0; i < BLOCK_SAMPLES; ++i)
            out[i] = static_cast<uint8_t>(std::clamp(acc[i] + 128, 0, 255));
        benchmark::DoNotOptimize(out);
    }
    st.SetItemsProcessed(st.iterations() * BLOCK_SAMPLES);
}

// sound_mix: voices at full level (no volume table; no peer mixes without volumes);
// sound_mix_volume: through the volume table, beside Allegro 4's mixer (peers/allegro_sound.cpp).
[[maybe_unused]] const bool registered = [] {
    for (int voices : {8, 32}) {
        std::string size = std::to_string(voices) + "_voices";
        bench::add("sound_mix", size, "korvex",
                   [voices](benchmark::State& st) { mix(st, voices, false); });
        bench::add("sound_mix", size, "limit",
                   [voices](benchmark::State& st) { plain_loop<false>(st, voices); });
        bench::add("sound_mix_volume", size, "korvex",
                   [voices](benchmark::State& st) { mix(st, voices, true); });
        bench::add("sound_mix_volume", size, "limit",
                   [voices](benchmark::State& st) { plain_loop<true>(st, voices); });
    }
    return true;
}();

} // namespace
