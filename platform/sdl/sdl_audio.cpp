#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/report.h"
#include "platform/host/thread.h"
#include "platform/settings.h"
// Last: it routes the SDL calls below through the library loaded at run time.
#include "platform/sdl/sdl_api.h"

namespace korvex::platform::sdl {

namespace {

uint64_t steady_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// SDL's drivers without a device wait a fixed time after each buffer, not on a clock: the disk
// driver SDL_DISKAUDIODELAY ms, or a buffer's time in whole ms, and the dummy driver that too
// (sdl_audio_stats.h). Seen by experiment: with the disk driver at 2,048 samples the callbacks
// come 42.1 ms apart on average (a buffer is 42.67 ms), and 60.1 ms with SDL_DISKAUDIODELAY=60.
// 0: a clocked driver.
uint64_t paced_ns(const char* driver, const SDL_AudioSpec& have) {
    if (!driver || have.freq <= 0) return 0;
    uint64_t buffer_ms = uint64_t{have.samples} * 1000 / static_cast<uint64_t>(have.freq);
    if (std::strcmp(driver, "disk") == 0) {
        const char* delay = std::getenv("SDL_DISKAUDIODELAY");
        uint64_t ms = delay ? static_cast<uint64_t>(std::max(0, std::atoi(delay))) : buffer_ms;
        return std::max<uint64_t>(ms, 1) * 1'000'000;
    }
    if (std::strcmp(driver, "dummy") == 0) return std::max<uint64_t>(buffer_ms, 1) * 1'000'000;
    return 0;
}

} // namespace

Audio::~Audio() {
    close();
}

void Audio::pull(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<Audio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    uint32_t count = static_cast<uint32_t>(length) / 2;
    audio->schedule_.callback(steady_ns(), count);
    if (!audio->realtime_asked_) {
        audio->realtime_asked_ = true;
        host::thread_realtime(); // refused: it keeps SDL's priority
    }
    if (!audio->card_) {
        std::memset(stream, 0, static_cast<size_t>(length));
    } else {
        // Pieces whose card samples fit the chunk, at any pair of rates.
        uint32_t from = audio->resampler_.from();
        uint32_t piece = static_cast<uint32_t>(
            std::max<uint64_t>(1, uint64_t{CARD_CHUNK - 2} * audio->device_rate_ / from));
        for (uint32_t done = 0; done < count;) {
            uint32_t n = std::min(count - done, piece);
            uint32_t need = audio->resampler_.input_needed(n);
            audio->card_->render(audio->card_samples_.get(), need);
            audio->resampler_.run(audio->card_samples_.get(), out + done, n);
            done += n;
        }
    }
    bool sound = std::any_of(out, out + count, [](int16_t s) { return s != 0; });
    audio->schedule_.handed(steady_ns(), sound);
}

bool Audio::open() {
    std::string why;
    if (!sdl_api_load(why)) {
        report("no sound (%s)", why.c_str());
        failed_ = true;
        return false;
    }
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            report("no sound (SDL cannot start its audio: %s)", SDL_GetError());
            failed_ = true;
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(DEVICE_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(Settings::from_environment().number("KORVEX_SOUND_BUFFER"));
    want.callback = pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    realtime_asked_ = false; // a new device thread
    card_samples_ = std::make_unique<uint8_t[]>(CARD_CHUNK);
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        report("no sound (SDL cannot open an audio device: %s)", SDL_GetError());
        failed_ = true;
        return false;
    }
    device_rate_ = static_cast<uint32_t>(have.freq);
    schedule_.device_set(device_rate_, have.samples, paced_ns(SDL_GetCurrentAudioDriver(), have));
    return true;
}

void Audio::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

bool Audio::start(uint32_t rate) {
    if (failed_ || rate == 0) return false;
    // Opened paused, so nothing pulls before the resampler is set.
    if (!device_ && !open()) return false;
    // The device is paused or this thread holds its lock: its thread is not in pull.
    resampler_.reset(rate, device_rate_);
    schedule_.restart();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::stop() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

void Audio::lock() {
    SDL_AudioDeviceID d = lock_depth_ < LOCK_DEPTH ? device_ : 0;
    if (d) SDL_LockAudioDevice(d);
    if (lock_depth_ < LOCK_DEPTH) locked_[lock_depth_] = d;
    ++lock_depth_;
}

void Audio::unlock() {
    if (lock_depth_ == 0) return;
    --lock_depth_;
    if (lock_depth_ < LOCK_DEPTH && locked_[lock_depth_])
        SDL_UnlockAudioDevice(locked_[lock_depth_]);
}

} // namespace korvex::platform::sdl
