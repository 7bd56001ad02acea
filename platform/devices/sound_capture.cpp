#include "platform/devices/sound_capture.h"

#include "korvex/byte_order.hpp"
#include "korvex/wav_format.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/common/report.h"

namespace korvex::platform {

namespace {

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

constexpr auto WRITER_PERIOD = std::chrono::milliseconds(20);

} // namespace

void SoundCapture::start(uint32_t rate, bool threaded) {
    if (!wanted()) return;
    rate_.store(rate);
    if (!threaded || threaded_.load()) return;
    writer_quit_ = false;
    try {
        if (!ring_) ring_ = std::make_unique<SampleRing>(RING_SAMPLES);
        writer_ = std::thread([this] { writer_run(); });
    } catch (const std::exception&) { // no thread, or the host's memory ran out
        report("no sound capture (no thread to write \"%s\")", path_.c_str());
        failed_.store(true, std::memory_order_release);
        return;
    }
    threaded_.store(true, std::memory_order_release);
}

void SoundCapture::push(const uint8_t* samples, uint32_t count) {
    if (!wanted()) return;
    // Threaded, a file that failed is the writer's to know: the device's thread only queues.
    if (threaded_.load(std::memory_order_acquire)) {
        if (!ring_->write(samples, count)) lost_.store(true, std::memory_order_relaxed);
        return;
    }
    write_now(samples, count, rate_.load(std::memory_order_relaxed));
}

void SoundCapture::close(uint32_t rate) {
    writer_stop();
    if (!file_) return;
    uint8_t header[44];
    wav_header(header, rate, captured_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, file_);
    std::fclose(file_);
    file_ = nullptr;
}

void SoundCapture::write_now(const uint8_t* samples, uint32_t count, uint32_t rate) {
    if (failed_) return;
    if (!file_) {
        file_ = std::fopen(path_.c_str(), captured_ == 0 ? "wb" : "r+b");
        if (!file_) {
            failed_.store(true, std::memory_order_release);
            report("cannot write the sound capture \"%s\" (%s)", path_.c_str(),
                   std::strerror(errno));
            return;
        }
        uint8_t header[44];
        wav_header(header, rate, captured_);
        std::fwrite(header, 1, sizeof header, file_);
        std::fseek(file_, 0, SEEK_END);
    }
    std::fwrite(samples, 1, count, file_);
    captured_ += count;
}

// The ring's reader: the writer thread, or the program's thread once the writer has ended.
void SoundCapture::drain() {
    uint8_t chunk[8192];
    while (size_t n = ring_->read(chunk, sizeof chunk))
        write_now(chunk, static_cast<uint32_t>(n), rate_.load(std::memory_order_relaxed));
    if (lost_.load(std::memory_order_relaxed) && !lost_said_) {
        lost_said_ = true;
        report("the sound capture \"%s\" lost samples: the file could not be written as fast "
               "as the card played",
               path_.c_str());
    }
}

void SoundCapture::writer_run() {
    std::unique_lock<std::mutex> hold(writer_mutex_);
    while (!writer_quit_) {
        writer_wake_.wait_for(hold, WRITER_PERIOD, [this] { return writer_quit_; });
        hold.unlock();
        drain();
        hold.lock();
    }
}

// Called with nothing playing: what the ring still holds is written here, after the writer.
void SoundCapture::writer_stop() {
    if (!threaded_.load()) return;
    {
        std::lock_guard<std::mutex> hold(writer_mutex_);
        writer_quit_ = true;
    }
    writer_wake_.notify_one();
    writer_.join();
    threaded_.store(false, std::memory_order_release);
    drain();
}

} // namespace korvex::platform
