// The sound engine's interrupt-time work: mixing one block of 256 samples of 8 or 32 voices,
// with the volume table and without (voices at full level), as the handler does it. The voices
// play 8-bit sounds of 20,000 samples, looped, at different frequencies around the mixing rate.
// Allegro 4's software mixer does the same block in peers/allegro_sound.cpp.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

void BM_SoundMixBlock(benchmark::State& st) {
    Engine e(static_cast<int>(st.range(0)), st.range(1) != 0);
    for (auto _ : st) {
        sound::mix_block(*e.s);
        benchmark::DoNotOptimize(e.s->mixing_buffer);
    }
    st.SetItemsProcessed(st.iterations() * BLOCK_SAMPLES);
}
BENCHMARK(BM_SoundMixBlock)
    ->ArgNames({"voices", "volume_table"})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({32, 0})
    ->Args({32, 1});

} // namespace
