// The voices and the card's run-time controls: play, stop, busy, volume, pause, master volume.
//
// Voice numbers outside 1 to 32 name no voice: playing, stopping or setting the volume of one
// does nothing and it is never busy. A slot number outside 1 to the slots reserved (or one whose
// pages were not all allocated) plays nothing. Frequencies are taken as unsigned 16-bit values.
// active_voices changes only when a voice's slot changes between 0 and not 0, in the same atomic
// exchange, so it stays the count of busy voices whatever the handler does meanwhile.
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/sound/card_access.h"
#include "lib/sound/sound_engine.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

Voice* voice_of(int16_t voice) {
    return voice >= 1 && voice <= VOICES ? &state.sound.voices[voice] : nullptr;
}

} // namespace

extern "C" {

KORVEX_API void sound_play(int16_t slot, int16_t voice, int16_t frequency, int16_t loop) {
    SoundState& s = state.sound;
    Voice* v = voice_of(voice);
    if (s.engine_on == 0 || !v || sound::slot_first_page(slot) < 0 || slot > s.slots_mixable)
        return;
    auto number = static_cast<uint16_t>(slot);
    if (v->slot.exchange(number) == 0) s.active_voices.fetch_add(1);
    v->end.store(s.slot_length[slot]);
    v->loop_length.store(s.slot_length[slot]);
    v->loop.store(static_cast<uint16_t>(loop));
    uint32_t f = static_cast<uint16_t>(frequency), rate = s.mixing_rate;
    uint32_t whole = f / rate, fraction = (f % rate) * 65536u / rate;
    v->step.store(whole << 16 | fraction);
    v->position.store(0, std::memory_order_release);
}

KORVEX_API int16_t voice_busy(int16_t voice) {
    platform::service();
    Voice* v = voice_of(voice);
    return v && v->slot.load(std::memory_order_acquire) != 0 ? -1 : 0;
}

KORVEX_API void voice_stop(int16_t voice) {
    Voice* v = voice_of(voice);
    if (v && v->slot.exchange(0) != 0) state.sound.active_voices.fetch_sub(1);
}

KORVEX_API void voice_volume_set(int16_t voice, int16_t volume) {
    if (Voice* v = voice_of(voice)) v->volume.store(static_cast<uint16_t>(volume & 63));
}

KORVEX_API void sound_pause(void) {
    SoundState& s = state.sound;
    if (s.paused != 0 || s.engine_on == 0) return;
    sound::dsp_write(s.card_port, 0xD0);
    s.paused = 1;
}

KORVEX_API void sound_resume(void) {
    SoundState& s = state.sound;
    if (s.paused != 1 || s.engine_on == 0) return;
    sound::dsp_write(s.card_port, 0xD4);
    s.paused = 0;
}

KORVEX_API void mixer_volume_set(int16_t volume) {
    SoundState& s = state.sound;
    if (s.engine_on == 0) return;
    sound::out(static_cast<uint16_t>(s.card_port + 4), 0x22);
    sound::out(static_cast<uint16_t>(s.card_port + 5), static_cast<uint8_t>((volume & 15) * 17));
}

} // extern "C"
