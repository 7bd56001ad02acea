// The sound card's output in the page: Web Audio. A ScriptProcessorNode on the page's thread
// pulls the card's samples as the audio runs; the card's rate becomes the context's by taking
// the nearest sample. Browsers start audio only after the user's first key or click, so the
// context resumes at the first one. The callbacks run while the program waits (its waits yield
// to the page), so the card's interrupt handler runs then, on the page's one thread; while the
// program holds the card's lock (it is changing the card) a callback plays silence instead.
#pragma once

#include <cstdint>

#include "platform/common/card_output.h"

namespace korvex::platform::web {

class Audio final : public CardOutput {
  public:
    bool start(uint32_t rate) override;
    void stop() override;
    void lock() override { ++locks_; }
    void unlock() override { --locks_; }
    bool own_thread() const override { return false; }

    // The page's callback: the card's next `count` samples into the buffer; how many it gave.
    uint32_t pull(uint32_t count);
    const uint8_t* buffer() const { return buffer_; }
    static constexpr uint32_t BUFFER_SAMPLES = 8192;

  private:
    int locks_ = 0;
    bool on_ = false;
    uint8_t buffer_[BUFFER_SAMPLES] = {};
};

} // namespace korvex::platform::web
