// The size of the 320x200x256 mode's screen: the one definition that the display model, the
// backends and the library's layers (lib/core/layer_size.h) all take.
#pragma once

#include <cstdint>

namespace korvex::platform {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr uint32_t SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

} // namespace korvex::platform
