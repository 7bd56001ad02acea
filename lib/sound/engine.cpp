// Setting the card up and taking it down: sound_init, sound_close and lib_close's sound steps.
//
// The card plays the 512-byte mixing buffer over and over by auto-initialised DMA and interrupts
// after every 256 samples; the handler (mixer.cpp) fills the half that has just been played.
// Nothing is touched in the interrupt or DMA controllers unless the engine then starts.
#include <algorithm>

#include "korvex/korvex.h"
#include "lib/core/errors.h"
#include "lib/core/handlers.h"
#include "lib/core/library_state.h"
#include "lib/sound/blaster.h"
#include "lib/sound/card_access.h"
#include "lib/sound/sound_engine.h"
#include "platform/machine.h"

using namespace korvex;
using namespace korvex::sound;

namespace {

constexpr int RESET_ATTEMPTS = 300;
constexpr int16_t RATE_HIGHEST = 23000;
// The lowest rate whose time constant still fits its byte (0: 3,906 samples a second).
constexpr int16_t RATE_LOWEST = 3892;

struct DmaPorts {
    uint16_t page, address, count;
};
constexpr DmaPorts DMA_PORTS[4] = {
    {0x87, 0x00, 0x01}, {0x83, 0x02, 0x03}, {0x81, 0x04, 0x05}, {0x82, 0x06, 0x07}};

SoundState& snd() {
    return state.sound;
}

// (s - 128) * v / 64 + 128, the division truncating toward zero.
void volume_table_fill(uint8_t* table) {
    for (int s = 0; s < 256; ++s)
        for (int v = 0; v < 64; ++v)
            table[s * 64 + v] = static_cast<uint8_t>((s - 128) * v / 64 + 128);
}

// The handler's mapping context: slot 1's bytes in the page store and how many slots have all
// four pages (a page plan that wrapped at 16 bits holds fewer than were asked for).
void slot_context_set(platform::Machine& pc) {
    const CoreState& core = state.core;
    SoundState& s = snd();
    pc.ems.window_sync(); // start-up's fill may still be in the window only
    s.slot_store = pc.ems.page_view(core.ems_handle, s.sound_first_page);
    uint32_t pages = core.ems_page_count > s.sound_first_page
                         ? static_cast<uint32_t>(core.ems_page_count - s.sound_first_page)
                         : 0;
    s.slots_mixable =
        s.slot_store ? static_cast<uint16_t>(std::min<uint32_t>(pages / 4, s.sound_slot_count)) : 0;
}

void program_dma(platform::Machine& pc) {
    SoundState& s = snd();
    uint8_t ch = s.dma_channel;
    if (s.buffer_bus_address == 0) s.buffer_bus_address = pc.dma.bus_map(s.mixing_buffer, 512);
    uint32_t physical = s.buffer_bus_address;
    out(0x0A, static_cast<uint8_t>(ch + 4));
    out(0x0C, 0);
    out(0x0B, static_cast<uint8_t>(0x58 + ch));
    out(s.dma_page_port, static_cast<uint8_t>(physical >> 16));
    out(s.dma_address_port, static_cast<uint8_t>(physical));
    out(s.dma_address_port, static_cast<uint8_t>(physical >> 8));
    out(s.dma_count_port, 511 & 0xFF);
    out(s.dma_count_port, 511 >> 8);
    out(0x0A, ch);
}

void vector_restore(platform::Machine& pc) {
    SoundState& s = snd();
    out(0x21, static_cast<uint8_t>(in(0x21) | s.irq_mask_bit));
    pc.interrupts.vector_set(static_cast<uint8_t>(s.card_irq + 8), s.saved_vector);
}

void volume_table_release(platform::Machine& pc) {
    SoundState& s = snd();
    if (s.volume_table) pc.dos.memory_release(s.volume_table);
    s.volume_table = nullptr;
    s.volume_on = 0;
}

// The card has stopped: its buffer leaves the bus, the handler its machine.
void engine_off(platform::Machine& pc) {
    SoundState& s = snd();
    if (s.buffer_bus_address) pc.dma.bus_unmap(s.buffer_bus_address);
    s.buffer_bus_address = 0;
    s.engine_on = 0;
    s.machine = nullptr;
}

} // namespace

namespace korvex::sound {

void sound_shutdown() {
    SoundState& s = snd();
    platform::Machine& pc = platform::machine();
    if (s.engine_on) {
        dsp_reset(s.card_port, 4);
        vector_restore(pc);
        engine_off(pc);
    }
    volume_table_release(pc);
}

} // namespace korvex::sound

extern "C" {

KORVEX_API int16_t sound_init(int16_t volume_on, int16_t voices, int16_t mixing_rate, int16_t port,
                              int16_t line, int16_t channel) {
    SoundState& s = snd();
    platform::Machine& pc = platform::machine();
    if (state.core.ems_page_count == 0 || s.sound_slot_count == 0) {
        error_set(err::no_sounds);
        return 1;
    }
    if (s.engine_on == 1) return 0;

    bool line_given = line != -1;
    blaster_read(pc.dos.environment(), port, line, channel);
    // A line that is not one of the first controller's would have some other interrupt's
    // vector. From BLASTER (a digit 8 or 9) it is as good as none; given by the caller it is
    // refused for what it is.
    bool line_usable = line >= 0 && line <= 7;
    if (line_given && !line_usable && port != -1 && channel != -1) {
        error_set(err::irq_line);
        return 8;
    }
    if (port == -1 || !line_usable || channel == -1) {
        error_set(err::no_blaster);
        return 5;
    }

    if (volume_on != 0) {
        // A table kept from an attempt that failed later is used again.
        if (!s.volume_table) s.volume_table = pc.dos.memory_allocate(VOLUME_TABLE_BYTES / 16);
        if (!s.volume_table) {
            error_set(err::base_memory_low);
            return 7;
        }
        volume_table_fill(s.volume_table);
        s.volume_on = 1;
    } else {
        s.volume_on = 0;
    }

    // The count of busy voices: voices left playing by an earlier run still count, or the
    // handler would skip them all until another voice starts.
    uint8_t busy = 0;
    for (int v = 1; v <= VOICES; ++v) busy += s.voices[v].slot.load() != 0;
    s.active_voices.store(busy);
    s.card_port = static_cast<uint16_t>(port);
    s.card_irq = static_cast<uint8_t>(line);
    s.irq_mask_bit = static_cast<uint8_t>(1u << line);
    if (channel < 0 || channel > 3) {
        error_set(err::dma_channel);
        return 4;
    }
    s.dma_channel = static_cast<uint8_t>(channel);
    s.dma_page_port = DMA_PORTS[channel].page;
    s.dma_address_port = DMA_PORTS[channel].address;
    s.dma_count_port = DMA_PORTS[channel].count;

    bool answered = false;
    for (int i = 0; i < RESET_ATTEMPTS && !answered; ++i)
        answered = dsp_reset(s.card_port, 6) == 0xAA;
    if (!answered) {
        error_set(err::dsp_reset);
        return 2;
    }

    s.voice_count = static_cast<uint16_t>(std::clamp<int16_t>(voices, 0, VOICES));
    if (mixing_rate > RATE_HIGHEST) {
        error_set(err::mixing_speed);
        return 6;
    }
    s.mixing_rate = static_cast<uint16_t>(std::max(mixing_rate, RATE_LOWEST));

    dsp_write(s.card_port, 0xE1);
    uint8_t major = dsp_read(s.card_port);
    uint8_t minor = dsp_read(s.card_port);
    if ((major << 8 | minor) < 0x200) {
        error_set(err::old_card);
        return 3;
    }
    dsp_write(s.card_port, 0xD1);

    // The handler's context before the card can interrupt.
    slot_context_set(pc);
    s.machine = &pc;
    s.paused = 0;
    s.buffer_half = 0;
    std::fill(std::begin(s.mixing_buffer), std::end(s.mixing_buffer), uint8_t{128});

    uint8_t vector = static_cast<uint8_t>(line + 8);
    out(0x21, static_cast<uint8_t>(in(0x21) & ~s.irq_mask_bit));
    s.saved_vector = pc.interrupts.vector_get(vector);
    pc.interrupts.vector_set(vector, handler_address(LibraryHandler::sound_card));
    out(0x21, static_cast<uint8_t>(in(0x21) & ~s.irq_mask_bit));

    program_dma(pc);

    uint8_t time_constant = static_cast<uint8_t>(256 - 1000000 / s.mixing_rate);
    dsp_write(s.card_port, 0x40);
    dsp_write(s.card_port, time_constant);
    dsp_write(s.card_port, 0x48);
    dsp_write(s.card_port, BLOCK_SAMPLES - 1);
    dsp_write(s.card_port, 0);
    dsp_write(s.card_port, 0x1C);
    s.engine_on = 1;
    return 0;
}

KORVEX_API void sound_close(void) {
    SoundState& s = snd();
    if (s.engine_on != 1) return;
    platform::Machine& pc = platform::machine();
    // The card stops (and the audio thread leaves the handler) before the table goes.
    dsp_reset(s.card_port, 6);
    vector_restore(pc);
    engine_off(pc);
    volume_table_release(pc);
}

} // extern "C"
