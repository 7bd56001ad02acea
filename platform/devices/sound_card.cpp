#include "platform/devices/sound_card.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "korvex/byte_order.hpp"
#include "korvex/wav_format.hpp"
#include "platform/backend.h"

namespace korvex::platform {

namespace {

constexpr uint8_t MASTER_VOLUME = 0x22;
constexpr uint8_t MASTER_AT_RESET = 0xFF;

// Set while render plays on the device's thread: the handler's port accesses come from there
// and must not take the lock render already holds.
thread_local bool in_render = false;

// The 44-byte header of an 8-bit mono PCM file of `samples` samples.
void wav_header(uint8_t h[44], uint32_t rate, uint32_t samples) {
    std::memcpy(h, "RIFF", 4);
    korvex::le32_store(h + 4, 36 + samples);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    korvex::le32_store(h + 16, korvex::wav::FORMAT_SIZE_LEAST);
    korvex::le16_store(h + 20, korvex::wav::FORMAT_PCM);
    korvex::le16_store(h + 22, 1);    // mono
    korvex::le32_store(h + 24, rate); // samples a second
    korvex::le32_store(h + 28, rate); // bytes a second
    korvex::le16_store(h + 32, 1);    // block alignment
    korvex::le16_store(h + 34, 8);    // bits per sample
    std::memcpy(h + 36, "data", 4);
    korvex::le32_store(h + 40, samples);
}

} // namespace

// The program's thread holds the output's lock while it touches the card.
class SoundCard::Guard {
  public:
    explicit Guard(SoundCard& card) : output_(in_render ? nullptr : card.output_) {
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
    if (!in_render && output_) output_->lock();
}

void SoundCard::unlock() {
    if (!in_render && output_) output_->unlock();
}

SoundCard::SoundCard(InterruptController& interrupts, Scheduler& scheduler, Dma& dma,
                     const Clock& clock, const SoundCardConfig& config)
    : interrupts_(interrupts), scheduler_(scheduler), dma_(dma), clock_(clock),
      present_(config.present), version_(config.dsp_version), port_(config.port), irq_(config.irq),
      dma_channel_(config.dma), capture_path_(config.capture) {
    mixer_[MASTER_VOLUME] = MASTER_AT_RESET;
}

SoundCard::~SoundCard() {
    // The device's thread must be out of the card (and the library's handler) before anything
    // it reaches goes away.
    output_attach(nullptr);
    capture_close();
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
    return time_constant_set_ ? 1'000'000u / (256u - time_constant_) : 0;
}

uint8_t SoundCard::master_volume() const {
    return mixer_[MASTER_VOLUME];
}

bool SoundCard::playing() const {
    return auto_init_ && !halted_;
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
        if (!playing()) {
            time_constant_ = args_[0];
            time_constant_set_ = true;
        }
        break;
    case 0x48:
        if (!playing()) block_length_ = static_cast<uint32_t>(args_[0] | args_[1] << 8) + 1;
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
    capture_close();
}

// ---- Playing ----

void SoundCard::start() {
    // Set before the device can pull: a device that opens here starts its thread at once, with
    // no lock yet held against it.
    pulled_ = output_ != nullptr;
    if (pulled_ && !output_->start(rate())) {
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
    if (generation != generation_ || !playing() || pulled_) return;
    // The next block is counted from this one's end, not from when the event ran.
    segment_start_ns_ += block_left() * sample_ns();
    uint64_t end = segment_start_ns_;
    play(block_left(), nullptr);
    if (generation != generation_ || !playing() || pulled_) return; // the handler stopped it
    uint64_t gen = generation_;
    scheduler_.queue(end + block_left() * sample_ns(), EventSource::sound_card,
                     [this, gen] { on_block_event(gen); });
}

void SoundCard::render(uint8_t* out, uint32_t count) {
    in_render = true;
    while (count > 0) {
        if (!playing() || !pulled_) {
            std::memset(out, 128, count);
            break;
        }
        uint32_t n = std::min(count, block_left());
        play(n, out);
        out += n;
        count -= n;
    }
    in_render = false;
}

void SoundCard::play(uint32_t count, uint8_t* out) {
    if (scratch_.size() < count) scratch_.resize(count);
    uint8_t* samples = scratch_.data();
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
    size_t kept = taken_.size() - taken_head_;
    if (kept + count <= TAKE_CAPACITY) taken_.insert(taken_.end(), samples, samples + count);
    if (capture_path_.empty() || capture_failed()) return;
    if (!capture_file_) {
        capture_file_ = std::fopen(capture_path_.c_str(), captured_ == 0 ? "wb" : "r+b");
        if (!capture_file_) {
            capture_failed_.store(true, std::memory_order_release);
            std::fprintf(stderr, "korvex: cannot write the sound capture \"%s\" (%s)\n",
                         capture_path_.c_str(), std::strerror(errno));
            return;
        }
        uint8_t header[44];
        wav_header(header, rate(), captured_);
        std::fwrite(header, 1, sizeof header, capture_file_);
        std::fseek(capture_file_, 0, SEEK_END);
    }
    std::fwrite(samples, 1, count, capture_file_);
    captured_ += count;
}

// Brings the header's lengths up to date; the next sample played opens the file again and
// goes on after what is there.
void SoundCard::capture_close() {
    if (!capture_file_) return;
    uint8_t header[44];
    wav_header(header, rate(), captured_);
    std::fseek(capture_file_, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, capture_file_);
    std::fclose(capture_file_);
    capture_file_ = nullptr;
}

uint32_t SoundCard::take(uint8_t* out, uint32_t capacity) {
    Guard g(*this);
    size_t kept = taken_.size() - taken_head_;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(kept, capacity));
    if (out && n) std::memcpy(out, taken_.data() + taken_head_, n);
    taken_head_ += n;
    if (taken_head_ == taken_.size()) {
        taken_.clear();
        taken_head_ = 0;
    } else if (taken_head_ > (1u << 20)) {
        taken_.erase(taken_.begin(), taken_.begin() + static_cast<ptrdiff_t>(taken_head_));
        taken_head_ = 0;
    }
    return n;
}

} // namespace korvex::platform
