// Sound engine fields of the library state. lib_init lays out the sound slots: slot k (from 1)
// is the four expanded-memory pages from sound_first_page + 4 (k - 1), right after the layers.
//
// The interrupt handler shares the voice records and active_voices with the program. Under a
// real audio device it runs on the device's thread, so those fields are atomics, each read or
// written in one access and never under a lock. The engine's settings (voice_count, volume_on,
// the volume table, the slots' place) are written only while the card is not playing.
#pragma once

#include <atomic>
#include <cstdint>

namespace korvex {

namespace platform {
class Machine;
}

// An atomic that the library state can copy (state_reset assigns a fresh state).
template <typename T> class Shared {
  public:
    Shared(T v = T{}) : v_(v) {}
    Shared(const Shared& o) : v_(o.load()) {}
    Shared& operator=(const Shared& o) {
        store(o.load());
        return *this;
    }
    T load(std::memory_order o = std::memory_order_relaxed) const { return v_.load(o); }
    void store(T v, std::memory_order o = std::memory_order_relaxed) { v_.store(v, o); }
    T exchange(T v, std::memory_order o = std::memory_order_acq_rel) { return v_.exchange(v, o); }
    bool compare_exchange(T& expected, T v) {
        return v_.compare_exchange_strong(expected, v, std::memory_order_acq_rel);
    }
    T fetch_add(T v) { return v_.fetch_add(v, std::memory_order_acq_rel); }
    T fetch_sub(T v) { return v_.fetch_sub(v, std::memory_order_acq_rel); }

  private:
    std::atomic<T> v_;
};

constexpr int VOICES = 32;
constexpr int BLOCK_SAMPLES = 256;
constexpr uint32_t SLOT_BYTES = 65536;
constexpr uint32_t VOLUME_TABLE_BYTES = 256 * 64;

struct Voice {
    Shared<uint16_t> slot = 0;     // 0 = idle
    Shared<uint32_t> position = 0; // 16.16: integer part in the high word
    Shared<uint32_t> step = 0;     // 16.16
    Shared<uint16_t> end = 0;
    Shared<uint16_t> loop_length = 0;
    Shared<uint16_t> loop = 0; // 1 = loop
    Shared<uint16_t> volume = 63;
};

struct SoundState {
    // Slots (lib_init)
    uint16_t sound_first_page = 0;
    uint8_t sound_slot_count = 0;
    uint16_t slot_length[256] = {}; // by slot number 1..255

    // Engine
    uint8_t engine_on = 0;
    uint16_t card_port = 0x220;
    uint8_t card_irq = 7;
    uint8_t irq_mask_bit = 0;
    uint8_t dma_channel = 1;
    uint16_t dma_page_port = 0, dma_address_port = 0, dma_count_port = 0;
    uint16_t mixing_rate = 22050;
    uint16_t voice_count = 8;
    Shared<uint8_t> active_voices = 0;
    uint8_t paused = 0;
    uint8_t volume_on = 0;
    uint8_t* volume_table = nullptr; // VOLUME_TABLE_BYTES of base memory
    uint16_t buffer_half = 0;
    int16_t accumulators[BLOCK_SAMPLES] = {};
    uint8_t mixing_buffer[2 * BLOCK_SAMPLES] = {};
    uint32_t saved_vector = 0;

    Voice voices[VOICES + 1]; // numbered 1..32; [0] unused

    // The handler's own mapping context: where slot 1's bytes live in the page store (the
    // others follow, 64 KB each) and how many slots have all their pages, set by sound_init.
    const uint8_t* slot_store = nullptr;
    uint16_t slots_mixable = 0;
    // The machine the card was set up on, so that the handler never looks the machine up (it
    // may run on the audio thread while the program's thread replaces it).
    platform::Machine* machine = nullptr;
    uint32_t buffer_bus_address = 0; // the mixing buffer's physical address
};

} // namespace korvex
