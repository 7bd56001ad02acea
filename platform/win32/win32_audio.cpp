#include "platform/win32/win32_audio.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h> // after windows.h, whose types it uses

#include "platform/common/report.h"
#include "platform/host/thread.h"
#include "platform/win32/win32_ending.h"

#include <chrono>
#include <cstring>
#include <system_error>

namespace korvex::platform::win32 {

namespace {

WAVEFORMATEX format_for(uint32_t rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 8;
    f.nBlockAlign = 1;
    f.nAvgBytesPerSec = rate;
    return f;
}

uint64_t now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

struct Audio::Device {
    HWAVEOUT out = nullptr;
    WAVEHDR headers[BLOCKS] = {};
    bool queued[BLOCKS] = {};
    int next = 0;            // the buffer that plays after the last one queued
    uint32_t rate = 0;       // the rate the device was opened at (or is paced at, silent)
    uint64_t silent_due = 0; // silent: when the next block is due, by the clock
};

Audio::~Audio() {
    if (!thread_.joinable()) return;
    if (process_ending()) { // the thread is gone already (win32_ending.h)
        thread_.detach();
        return;
    }
    // No lock: the thread may have been stopped by Windows already at the end of the process.
    quit_.store(true, std::memory_order_release);
    SetEvent(static_cast<HANDLE>(wake_));
    thread_.join();
    CloseHandle(static_cast<HANDLE>(wake_));
}

bool Audio::start(uint32_t rate) {
    if (rate == 0) return false;
    if (!probed_) {
        probed_ = true;
        available_ = waveOutGetNumDevs() > 0;
        if (!available_) report("no sound (no waveOut device)");
    }
    if (!available_) return false;
    say_failed_open();
    WAVEFORMATEX f = format_for(rate);
    if (waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
        report("no sound at %u samples a second (the waveOut device does not play it)", rate);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        want_rate_ = rate;
        playing_ = true;
    }
    if (!thread_.joinable()) {
        wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!wake_) {
            available_ = false;
            return false;
        }
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            available_ = false; // the card plays on to no speaker, as without a device
            return false;
        }
    }
    SetEvent(static_cast<HANDLE>(wake_));
    return true;
}

void Audio::stop() {
    if (process_ending()) return; // the thread is gone, perhaps with the lock held
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    say_failed_open();
}

// The device thread writes nothing itself: a failed open is said here, on the program's side.
void Audio::say_failed_open() {
    uint32_t rate = failed_open_rate_.exchange(0, std::memory_order_relaxed);
    if (rate)
        report("the sound device did not open at %u samples a second; the sound went on "
               "silently",
               rate);
}

void Audio::open_device(Device& d, uint32_t rate) {
    d.rate = rate;
    d.next = 0;
    d.silent_due = now_ns();
    WAVEFORMATEX f = format_for(rate);
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(wake_), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        failed_open_rate_.store(rate, std::memory_order_relaxed);
        device_rate_.store(0, std::memory_order_relaxed);
        return;
    }
    d.out = out;
    for (int i = 0; i < BLOCKS; ++i) {
        WAVEHDR& h = d.headers[i];
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
        h.dwBufferLength = BLOCK_SAMPLES;
        waveOutPrepareHeader(out, &h, sizeof h);
        d.queued[i] = false;
    }
    device_rate_.store(rate, std::memory_order_relaxed);
}

void Audio::close_device(Device& d) {
    if (d.out) {
        waveOutReset(d.out); // every buffer back, marked done
        for (WAVEHDR& h : d.headers) waveOutUnprepareHeader(d.out, &h, sizeof h);
        waveOutClose(d.out);
    }
    d.out = nullptr;
    d.rate = 0;
    for (bool& q : d.queued) q = false;
}

bool Audio::render_block(uint8_t* out) {
    std::lock_guard lock(mutex_);
    if (!playing_) return false;
    if (card_)
        card_->render(out, BLOCK_SAMPLES);
    else
        std::memset(out, 128, BLOCK_SAMPLES);
    blocks_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void Audio::run() {
    host::thread_realtime();
    Device d;
    HANDLE wake = static_cast<HANDLE>(wake_);
    while (!quit_.load(std::memory_order_acquire)) {
        uint32_t rate;
        bool playing;
        {
            std::lock_guard lock(mutex_);
            rate = want_rate_;
            playing = playing_;
        }
        if (playing && rate != d.rate) {
            close_device(d);
            open_device(d, rate);
        }
        DWORD wait = INFINITE;
        if (playing && d.out) {
            // Every buffer the device is done with gets the card's next block, in order.
            for (;;) {
                WAVEHDR& h = d.headers[d.next];
                if (d.queued[d.next] && !(h.dwFlags & WHDR_DONE)) break;
                if (!render_block(buffers_[d.next].data())) break;
                d.queued[d.next] = true;
                waveOutWrite(d.out, &h, sizeof h);
                d.next = (d.next + 1) % BLOCKS;
            }
        } else if (playing) {
            // No device: the blocks go nowhere at the card's pace.
            uint64_t block_ns = uint64_t{BLOCK_SAMPLES} * 1'000'000'000 / d.rate;
            uint64_t now = now_ns();
            while (d.silent_due <= now && render_block(buffers_[0].data()))
                d.silent_due += block_ns;
            if (d.silent_due + BLOCKS * block_ns < now)
                d.silent_due = now; // no burst after a stall
            wait =
                static_cast<DWORD>((d.silent_due > now ? d.silent_due - now : 0) / 1'000'000 + 1);
        }
        WaitForSingleObject(wake, wait);
    }
    close_device(d);
}

} // namespace korvex::platform::win32
