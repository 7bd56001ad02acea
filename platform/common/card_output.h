// What every backend's audio device shares: the sound card it pulls samples from (set by the
// backend before the card first starts) and one owner, so no copies. Each backend's device says
// how it plays (sdl_audio.h, win32_audio.h, web_audio.h).
#pragma once

#include "platform/devices/sound_card.h"

namespace korvex::platform {

class CardOutput : public SoundOutput {
  public:
    explicit CardOutput(SoundCard* card = nullptr) : card_(card) {}
    CardOutput(const CardOutput&) = delete;
    CardOutput& operator=(const CardOutput&) = delete;

    void card_set(SoundCard* card) { card_ = card; }

  protected:
    SoundCard* card_;
};

} // namespace korvex::platform
