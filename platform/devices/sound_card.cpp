#include "platform/devices/sound_card.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/backend.h"

namespace korvex::platform {

namespace {

constexpr uint8_t MASTER_VOLUME = 0x22;
constexpr uint8_t MASTER_AT_RESET = 0xFF;

bool on_thread(const std::atomic<std::thread::id>& id) {
    return id.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

} // namespace

// The program's thread holds the output's lock while it touches the card.
// Render, on the device's thread, already holds it: the handler's port accesses come from there.
class SoundCard::Guard {
  public:
    explicit Guard(const SoundCard& card)
        : output_(on_thread(card.render_thread_) ? nullptr : card.output_) {
        if (output_) output_->lock();
    }
    ~Guard() {
        if (output_) output_->unlock();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    SoundOutput* output_;
};

void SoundCard::lock() {
    if (output_ && !on_thread(render_thread_)) output_->lock();
}

void SoundCard::unlock() {
    if (output_ && !on_thread(render_thread_)) output_->unlock();
}

SoundCard::SoundCard(InterruptController& interrupts, Scheduler& scheduler, Dma& dma,
                     const Clock& clock, const SoundCardConfig& config)
    : interrupts_(interrupts), scheduler_(scheduler), dma_(dma), clock_(clock),
      present_(config.present), version_(config.dsp_version), port_(config.port), irq_(config.irq),
      dma_channel_(config.dma), scratch_(new uint8_t[MAX_BLOCK]), capture_(config.capture) {
    mixer_[MASTER_VOLUME] = MASTER_AT_RESET;
}

SoundCard::~SoundCard() {
    // The device's thread must be out of the card (and the library's handler) before anything
    // it reaches goes away.
    output_attach(nullptr);
    capture_.close(rate_now());
}

void SoundCard::output_attach(SoundOutput* output) {
    if (output_) {
        output_->stop();
        pulled_ = false;
    }
    output_ = output;
}

void SoundCard::set_present(bool present, uint16_t dsp_version) {
    Guard g(*this);
    present_ = present;
    version_ = dsp_version;
}

void SoundCard::set_resources(uint16_t port, uint8_t irq, uint8_t dma) {
    Guard g(*this);
    port_ = port;
    irq_ = irq & 7;
    dma_channel_ = dma & 3;
}

uint32_t SoundCard::rate() const {
    Guard g(*this);
    return rate_now();
}

uint8_t SoundCard::master_volume() const {
    Guard g(*this);
    return mixer_[MASTER_VOLUME];
}

bool SoundCard::playing() const {
    Guard g(*this);
    return playing_now();
}

uint32_t SoundCard::rate_now() const {
    return time_constant_set_ ? 1'000'000u / (256u - time_constant_) : 0;
}

SoundOutputStats SoundCard::output_stats() const {
    Guard g(*this);
    return output_ ? output_->stats() : SoundOutputStats{};
}

// ---- Ports ----

void SoundCard::port_write(uint16_t port, uint8_t value) {
    Guard g(*this);
    if (!present_ || !decodes(port)) return;
    switch (port - port_) {
    case 0x4: mixer_index_ = value; break;
    case 0x5:
        if (mixer_index_ == 0x00)
            mixer_[MASTER_VOLUME] = MASTER_AT_RESET;
        else
            mixer_[mixer_index_] = value;
        break;
    case 0x6:
        if (value & 1) {
            reset_latch_ = true;
            reset();
        } else if (reset_latch_) {
            reset_latch_ = false;
            read_head_ = read_count_ = 0;
            read_buffer_[read_count_++] = 0xAA;
        }
        break;
    case 0xC: dsp_write(value); break;
    default: break;
    }
}

uint8_t SoundCard::port_read(uint16_t port) {
    Guard g(*this);
    if (!present_ || !decodes(port)) return 0xFF;
    switch (port - port_) {
    case 0x5: return mixer_[mixer_index_];
    case 0x6: return 0xFF;
    case 0xA:
        if (read_count_ == 0) return last_read_;
        last_read_ = read_buffer_[read_head_];
        read_head_ = static_cast<uint8_t>((read_head_ + 1) % sizeof read_buffer_);
        --read_count_;
        return last_read_;
    case 0xC: return 0x7F; // never busy
    case 0xE: line_raised_ = false; return read_count_ > 0 ? 0xFF : 0x7F;
    default: return 0xFF;
    }
}

void SoundCard::dsp_write(uint8_t value) {
    if (reset_latch_) return;
    if (args_needed_ > 0) {
        args_[args_got_++] = value;
        if (args_got_ == args_needed_) {
            args_needed_ = 0;
            command(command_);
        }
        return;
    }
    command_ = value;
    args_got_ = 0;
    args_needed_ = value == 0x40 ? 1 : value == 0x48 ? 2 : 0;
    if (args_needed_ == 0) command(value);
}

void SoundCard::command(uint8_t cmd) {
    auto answer = [this](uint8_t b) {
        if (read_count_ == sizeof read_buffer_) return;
        read_buffer_[(read_head_ + read_count_) % sizeof read_buffer_] = b;
        ++read_count_;
    };
    switch (cmd) {
    case 0x40:
        // A new rate takes effect at the next start; a card already playing keeps its own.
        if (!playing_now()) {
            time_constant_ = args_[0];
            time_constant_set_ = true;
        }
        break;
    case 0x48:
        if (!playing_now()) block_length_ = static_cast<uint32_t>(args_[0] | args_[1] << 8) + 1;
        break;
    case 0x1C:
        if (version_ < 0x0200 || auto_init_) break;
        if (!time_constant_set_) {
            time_constant_ = 0;
            time_constant_set_ = true;
        }
        auto_init_ = true;
        halted_ = false;
        into_block_ = 0;
        start();
        break;
    case 0xD0:
        if (auto_init_ && !halted_) {
            halt();
            halted_ = true;
        }
        break;
    case 0xD4:
        if (auto_init_ && halted_) {
            halted_ = false;
            start();
        }
        break;
    case 0xD1: speaker_ = true; break;
    case 0xD3: speaker_ = false; break;
    case 0xE1:
        answer(static_cast<uint8_t>(version_ >> 8));
        answer(static_cast<uint8_t>(version_));
        break;
    default: break;
    }
}

void SoundCard::reset() {
    if (auto_init_ && !halted_) halt();
    auto_init_ = false;
    halted_ = false;
    speaker_ = false;
    line_raised_ = false;
    args_needed_ = 0;
    into_block_ = 0;
    read_head_ = read_count_ = 0;
    // Not from the device's own thread (a handler that resets the card): the file waits for
    // the next reset or the end, as nothing may wait on a file there.
    if (!on_thread(render_thread_)) capture_.close(rate_now());
}

// ---- Playing ----

void SoundCard::start() {
    // Set before the device can pull: a device that opens here starts its thread at once, with
    // no lock yet held against it.
    pulled_ = output_ != nullptr;
    // Every buffer the device's thread writes into exists before it can pull.
    // The host's memory running out keeps no samples for take() (as a full ring keeps no more),
    // and leaves a device that could not open it as one that did not open.
    try {
        if (!taken_ && !output_) taken_ = std::make_unique<SampleRing>(TAKE_CAPACITY);
    } catch (const std::exception&) {
    }
    capture_.start(rate_now(), pulled_ && output_->own_thread());
    bool started = false;
    try {
        started = !pulled_ || output_->start(rate_now());
    } catch (const std::exception&) {
    }
    if (!started) {
        pulled_ = false;
        output_missing_.store(true, std::memory_order_release);
    }
    if (!pulled_) schedule();
}

// Stops playing where the card is now: scheduled, the samples of the current block that are
// due by now are played (the block's end and its interrupt do not come).
void SoundCard::halt() {
    if (pulled_) {
        output_->stop();
        pulled_ = false;
        return;
    }
    ++generation_;
    scheduler_.clear(EventSource::sound_card);
    uint64_t now = clock_.now_ns();
    uint64_t played = now > segment_start_ns_ ? (now - segment_start_ns_) / sample_ns() : 0;
    if (played >= block_left()) played = block_left() - 1;
    if (played > 0) play(static_cast<uint32_t>(played), nullptr);
}

void SoundCard::schedule() {
    segment_start_ns_ = clock_.now_ns();
    uint64_t due = segment_start_ns_ + block_left() * sample_ns();
    uint64_t generation = generation_;
    scheduler_.queue(due, EventSource::sound_card,
                     [this, generation] { on_block_event(generation); });
}

void SoundCard::on_block_event(uint64_t generation) {
    Guard g(*this);
    if (generation != generation_ || !playing_now() || pulled_) return;
    // The next block is counted from this one's end, not from when the event ran.
    segment_start_ns_ += block_left() * sample_ns();
    uint64_t end = segment_start_ns_;
    play(block_left(), nullptr);
    if (generation != generation_ || !playing_now() || pulled_) return; // the handler stopped it
    uint64_t gen = generation_;
    scheduler_.queue(end + block_left() * sample_ns(), EventSource::sound_card,
                     [this, gen] { on_block_event(gen); });
}

void SoundCard::render(uint8_t* out, uint32_t count) {
    render_thread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    while (count > 0) {
        if (!playing_now() || !pulled_) {
            std::memset(out, 128, count);
            break;
        }
        uint32_t n = std::min(count, block_left());
        play(n, out);
        out += n;
        count -= n;
    }
    render_thread_.store(std::thread::id(), std::memory_order_relaxed);
}

void SoundCard::play(uint32_t count, uint8_t* out) {
    uint8_t* samples = scratch_.get(); // count <= block_left() <= MAX_BLOCK
    uint32_t got = dma_.read(dma_channel_, samples, count);
    // Bytes the DMA did not deliver play as silence; the card keeps its time.
    std::memset(samples + got, 128, count - got);
    capture(samples, count);
    if (out) {
        uint8_t level = mixer_[MASTER_VOLUME] & 0x0F;
        if (!speaker_ || level == 0)
            std::memset(out, 128, count);
        else if (level == 15)
            std::memcpy(out, samples, count);
        else
            for (uint32_t i = 0; i < count; ++i)
                out[i] = static_cast<uint8_t>(128 + (samples[i] - 128) * level / 15);
    }
    into_block_ += count;
    if (into_block_ < block_length_) return;
    into_block_ = 0;
    if (line_raised_) return; // not acknowledged: no new edge
    line_raised_ = true;
    interrupts_.line_raise(irq_);
}

// ---- Capture ----

void SoundCard::capture(const uint8_t* samples, uint32_t count) {
    if (taken_) taken_->write(samples, count); // a full ring keeps what it has
    capture_.push(samples, count);
}

uint32_t SoundCard::take(uint8_t* out, uint32_t capacity) {
    Guard g(*this);
    if (!taken_) {
        // Asked for under a device: kept from now on (when the host has the memory).
        try {
            taken_ = std::make_unique<SampleRing>(TAKE_CAPACITY);
        } catch (const std::exception&) {
        }
        return 0;
    }
    return static_cast<uint32_t>(taken_->read(out, capacity));
}

} // namespace korvex::platform
