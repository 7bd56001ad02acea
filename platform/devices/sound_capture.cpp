#include "platform/devices/sound_capture.h"

#include <chrono>
#include <cstring>
#include <system_error>

namespace korvex::platform {

namespace {

void put_le(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The 44-byte header of an 8-bit mono PCM file of `samples` samples.
void wav_header(uint8_t h[44], uint32_t rate, uint32_t samples) {
    std::memcpy(h, "RIFF", 4);
    put_le(h + 4, 36 + samples, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);
    put_le(h + 20, 1, 2);    // PCM
    put_le(h + 22, 1, 2);    // mono
    put_le(h + 24, rate, 4); // samples a second
    put_le(h + 28, rate, 4); // bytes a second
    put_le(h + 32, 1, 2);    // block alignment
    put_le(h + 34, 8, 2);    // bits per sample
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, samples, 4);
}

constexpr auto WRITER_PERIOD = std::chrono::milliseconds(20);

} // namespace

void SoundCapture::start(uint32_t rate, bool threaded) {
    if (!wanted()) return;
    rate_.store(rate);
    if (!threaded || threaded_.load()) return;
    if (!ring_) ring_ = std::make_unique<SampleRing>(RING_SAMPLES);
    writer_quit_ = false;
    try {
        writer_ = std::thread([this] { writer_run(); });
    } catch (const std::system_error&) {
        std::fprintf(stderr, "korvex: no sound capture (no thread to write \"%s\")\n",
                     path_.c_str());
        failed_ = true;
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
            failed_ = true;
            std::fprintf(stderr, "korvex: cannot write the sound capture \"%s\"\n", path_.c_str());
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
        std::fprintf(stderr,
                     "korvex: the sound capture \"%s\" lost samples: the file could not be "
                     "written as fast as the card played\n",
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
