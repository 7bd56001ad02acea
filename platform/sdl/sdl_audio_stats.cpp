/*
 * Measures how late each audio callback begins and turns that into counters: callback() compares
 * the time with the due moment, counts, then sets the next one, while handed() records the time
 * from which a paced driver's due moment is reckoned.
 */
#include "platform/sdl/sdl_audio_stats.h"

#include <algorithm>

namespace korvex::platform::sdl {

void AudioSchedule::device_set(uint32_t rate, uint32_t samples, uint64_t paced_ns) {
    stats_.device_rate = rate;
    stats_.device_samples = samples;
    paced_ns_ = paced_ns;
}

void AudioSchedule::callback(uint64_t now_ns, uint32_t samples) {
    ++stats_.callbacks;
    uint64_t rate = stats_.device_rate ? stats_.device_rate : 1;
    uint64_t buffer_ns = samples * 1'000'000'000ull / rate;
    // Replaces the due moment the previous callback set, which so matters only to a clocked
    // device.
    if (paced_ns_) due_ns_ = handed_ns_ + paced_ns_;
    uint64_t late = anchored_ && now_ns > due_ns_ ? now_ns - due_ns_ : 0;
    if (late > buffer_ns / 4) ++stats_.late_callbacks;
    if (late > buffer_ns) {
        // At 48000 Hz a 480-sample buffer lasts 10 ms, so a callback 14 ms late adds 4 ms, or 192
        // samples.
        uint64_t missing = (late - buffer_ns) * rate / 1'000'000'000ull;
        stats_.underruns =
            static_cast<uint32_t>(std::min<uint64_t>(stats_.underruns + missing, UINT32_MAX));
    }
    stats_.worst_late_us = std::max(
        stats_.worst_late_us, static_cast<uint32_t>(std::min<uint64_t>(late / 1000, UINT32_MAX)));
    // After an underrun the device plays on from now; within a buffer it still had the time.
    uint64_t from = anchored_ && late <= buffer_ns ? std::min(now_ns, due_ns_) : now_ns;
    due_ns_ = from + buffer_ns + buffer_ns / 200;
    anchored_ = true;
}

void AudioSchedule::handed(uint64_t now_ns, bool sound) {
    handed_ns_ = now_ns;
    if (sound && silent_) stats_.sound_onset_ns = now_ns;
    silent_ = !sound;
}

} // namespace korvex::platform::sdl
