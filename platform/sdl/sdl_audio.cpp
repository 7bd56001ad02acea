#include "platform/sdl/sdl_audio.h"

#include <cstdio>
#include <cstring>
#include <string>

// Last: it routes the SDL calls below through the library loaded at run time.
#include "platform/sdl/sdl_api.h"

namespace korvex::platform::sdl {

Audio::~Audio() {
    close();
}

void Audio::pull(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<Audio*>(self);
    if (audio->card_)
        audio->card_->render(stream, static_cast<uint32_t>(length));
    else
        std::memset(stream, 128, static_cast<size_t>(length));
}

bool Audio::open(uint32_t rate) {
    std::string why;
    if (!sdl_api_load(why)) {
        std::fprintf(stderr, "korvex: no sound (%s)\n", why.c_str());
        failed_ = true;
        return false;
    }
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "korvex: no sound (SDL cannot start its audio: %s)\n",
                         SDL_GetError());
            failed_ = true;
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 256;
    want.callback = pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "korvex: no sound (SDL cannot open an audio device: %s)\n",
                     SDL_GetError());
        failed_ = true;
        return false;
    }
    rate_ = rate;
    device_rate_ = static_cast<uint32_t>(have.freq);
    device_samples_ = have.samples;
    return true;
}

void Audio::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    for (SDL_AudioDeviceID& d : retired_) {
        if (d) SDL_CloseAudioDevice(d);
        d = 0;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

bool Audio::start(uint32_t rate) {
    if (failed_ || rate == 0) return false;
    if (device_ && rate != rate_) {
        // Another rate: a new device. Called with the lock held, which closing would wait on
        // forever, so the old one only pauses and is closed when the program ends.
        SDL_PauseAudioDevice(device_, 1);
        bool kept = false;
        for (SDL_AudioDeviceID& d : retired_)
            if (!kept && d == 0) {
                d = device_;
                kept = true;
            }
        if (!kept) return false; // too many changes of rate: the card keeps its own time
        device_ = 0;
    }
    if (!device_ && !open(rate)) return false;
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
