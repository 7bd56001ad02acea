// How long a key or a button fed from a window is down at least: two retraces, so a program
// that reads it once a frame, at 35 frames a second or more, sees every press. The window's
// feed times a release that long after its press as events arrive (common/key_timing.h); the
// devices time it again from when they give the press out (fed_queue.h).
#pragma once

#include <cstdint>

#include "platform/devices/vga.h"

namespace korvex::platform {

constexpr uint64_t INPUT_MIN_HOLD_NS = 2 * RETRACE_PERIOD_NS;

} // namespace korvex::platform
