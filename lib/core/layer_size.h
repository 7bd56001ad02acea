// A layer is the size of the screen, one byte per pixel, pixel (x, y) at byte 320 * y + x.
#pragma once

#include <cstdint>

#include "platform/devices/screen_size.h"

namespace korvex {

constexpr int LAYER_WIDTH = platform::SCREEN_WIDTH;
constexpr int LAYER_HEIGHT = platform::SCREEN_HEIGHT;
constexpr uint32_t LAYER_BYTES = platform::SCREEN_BYTES;

} // namespace korvex
