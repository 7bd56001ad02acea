// The handler mixes where the card plays: on the audio device's thread under SDL, at the
// block's moment on the program's thread headless. It reads the slots through its own mapping
// context (where the slots lie in the page store, set by sound_init) and never touches the
// program's window, so nothing needs saving around it. What it shares with the program, the
// voice records and active_voices, it reads and writes in single atomic accesses:
//   - a voice's fields are read once per block; a voice restarted by sound_play meanwhile may be
//     mixed one block with its old position and step, as the engine always allowed;
//   - its position is written back only if the program has not written a new one since;
//   - a one-shot voice is made idle only if it still plays the slot the block read, and only
//     then is active_voices lowered, so the count stays that of the busy voices.
// Positions are stepped in 64 bits: a long sound at a high step reaches its end instead of
// wrapping past 65,535, and no index leaves the slot's 64 KB. A voice whose block stays inside
// its sound (most blocks of most voices) needs none of that: it is stepped in 32 bits with three
// others in the same pass, so the accumulators are read and written once for the four.
#include "lib/sound/mixer.h"

#include <algorithm>

#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/sound/card_access.h"

namespace korvex::sound {

namespace {

// A voice's fields as the block read them.
struct Fields {
    uint32_t start, step, end, loop_length;
    bool loops;
};

// A voice whose whole block stays inside its sound: its 256 steps need no end test, and its
// positions fit in 32 bits (all are below end << 16).
struct Straight {
    const uint8_t* data;
    const uint8_t* table;
    uint32_t pos, step;
    Voice* voice;
    uint32_t start;
};

template <bool VOLUME>
void mix_voice(SoundState& s, Voice& v, uint16_t slot, const uint8_t* data, const uint8_t* table,
               const Fields& f) {
    uint64_t pos = f.start;
    const uint32_t step = f.step;
    const uint32_t end = f.end;
    const uint32_t loop_length = f.loop_length;
    int16_t* acc = s.accumulators;
    const uint64_t limit = static_cast<uint64_t>(end) << 16; // positions below it are inside
    int i = 0;
    while (i < BLOCK_SAMPLES) {
        // The steps that stay inside the sound, taken without a test each.
        int run = BLOCK_SAMPLES - i;
        if (pos >= limit || (step != 0 && pos + step >= limit))
            run = 0;
        else if (step != 0)
            run = static_cast<int>(
                std::min<uint64_t>(static_cast<uint64_t>(run), (limit - 1 - pos) / step));
        for (int k = 0; k < run; ++k) {
            pos += step;
            uint8_t sample = data[pos >> 16];
            if constexpr (VOLUME) sample = table[sample * 64];
            acc[i + k] = static_cast<int16_t>(acc[i + k] + sample - 128);
        }
        i += run;
        if (i == BLOCK_SAMPLES) break;
        // This step reaches the end.
        pos += step;
        uint64_t at = pos >> 16;
        if (at < end) { // only when the fields changed under the block; go on as usual
            uint8_t sample = data[at];
            if constexpr (VOLUME) sample = table[sample * 64];
            acc[i] = static_cast<int16_t>(acc[i] + sample - 128);
            ++i;
            continue;
        }
        if (!f.loops || loop_length == 0 || loop_length > end) {
            uint16_t expected = slot;
            if (v.slot.compare_exchange(expected, 0)) s.active_voices.fetch_sub(1);
            return;
        }
        // Back by the loop's length (as many times as a step longer than the loop needs),
        // and the sample there is taken: a loop has no gap.
        at = end - loop_length + (at - end) % loop_length;
        pos = at << 16 | (pos & 0xFFFF);
        uint8_t sample = data[at];
        if constexpr (VOLUME) sample = table[sample * 64];
        acc[i] = static_cast<int16_t>(acc[i] + sample - 128);
        ++i;
    }
    uint32_t expected = f.start;
    v.position.compare_exchange(expected, static_cast<uint32_t>(pos));
}

// G straight voices summed in one pass: the accumulators are read and written once a sample
// for all of them, and nothing the loop writes can be one of the bytes it reads.
template <bool VOLUME, int G> void mix_straight(int16_t* __restrict acc, Straight* v) {
    const uint8_t* data[G];
    const uint8_t* table[G];
    uint32_t pos[G], step[G];
    for (int j = 0; j < G; ++j) {
        data[j] = v[j].data;
        table[j] = v[j].table;
        pos[j] = v[j].pos;
        step[j] = v[j].step;
    }
    for (int k = 0; k < BLOCK_SAMPLES; ++k) {
        int sum = acc[k];
        for (int j = 0; j < G; ++j) {
            pos[j] += step[j];
            uint8_t sample = data[j][pos[j] >> 16];
            if constexpr (VOLUME) sample = table[j][size_t{sample} * 64];
            sum += sample - 128;
        }
        acc[k] = static_cast<int16_t>(sum);
    }
    for (int j = 0; j < G; ++j) v[j].pos = pos[j];
}

template <bool VOLUME> void mix_all_straight(int16_t* acc, Straight* v, int n) {
    constexpr int G = 4;
    int j = 0;
    for (; j + G <= n; j += G) mix_straight<VOLUME, G>(acc, v + j);
    switch (n - j) {
    case 3: mix_straight<VOLUME, 3>(acc, v + j); break;
    case 2: mix_straight<VOLUME, 2>(acc, v + j); break;
    case 1: mix_straight<VOLUME, 1>(acc, v + j); break;
    default: break;
    }
}

} // namespace

void mix_block(SoundState& s) {
    std::fill(std::begin(s.accumulators), std::end(s.accumulators), int16_t{0});
    if (s.active_voices.load(std::memory_order_acquire) > 0 && s.slot_store) {
        const bool volume = s.volume_on == 1 && s.volume_table;
        Straight straight[VOICES];
        int straights = 0;
        int count = std::min<int>(s.voice_count, VOICES);
        for (int n = 1; n <= count; ++n) {
            Voice& v = s.voices[n];
            uint16_t slot = v.slot.load(std::memory_order_acquire);
            if (slot == 0 || slot > s.slots_mixable) continue;
            const uint8_t* data = s.slot_store + static_cast<size_t>(slot - 1) * SLOT_BYTES;
            const uint8_t* table = volume ? s.volume_table + (v.volume.load() & 63) : nullptr;
            Fields f;
            f.start = v.position.load();
            f.step = v.step.load();
            f.end = v.end.load();
            f.loop_length = v.loop_length.load();
            f.loops = v.loop.load() == 1;
            // The last step's position still below the end: no step of the block reaches it.
            if (f.start + uint64_t{BLOCK_SAMPLES} * f.step < uint64_t{f.end} << 16)
                straight[straights++] = {data, table, f.start, f.step, &v, f.start};
            else if (volume)
                mix_voice<true>(s, v, slot, data, table, f);
            else
                mix_voice<false>(s, v, slot, data, nullptr, f);
        }
        if (volume)
            mix_all_straight<true>(s.accumulators, straight, straights);
        else
            mix_all_straight<false>(s.accumulators, straight, straights);
        for (int j = 0; j < straights; ++j) {
            uint32_t expected = straight[j].start;
            straight[j].voice->position.compare_exchange(expected, straight[j].pos);
        }
    }
    // The sum of 32 voices stays within 16 bits with the 128 added, so the clamp is done in 16
    // bits, where it is one saturating pack.
    uint8_t* half = s.mixing_buffer + (s.buffer_half & 256);
    for (int i = 0; i < BLOCK_SAMPLES; ++i) {
        const int16_t x = static_cast<int16_t>(s.accumulators[i] + 128);
        half[i] = static_cast<uint8_t>(std::clamp<int16_t>(x, 0, 255));
    }
    s.buffer_half ^= 256;
}

} // namespace korvex::sound

extern "C" {

KORVEX_API void sound_interrupt(void) {
    korvex::SoundState& s = korvex::state.sound;
    korvex::sound::mix_block(s);
    korvex::sound::in(static_cast<uint16_t>(s.card_port + 0xE)); // acknowledges the card
    korvex::sound::out(0x20, 0x20);
}

} // extern "C"
