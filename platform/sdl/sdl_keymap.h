// The PC keyboard's bytes for an SDL scancode. SDL's scancodes are the keys' USB usages, so the
// table is the one every backend shares (platform/common/set1_keymap.h).
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

#include "platform/common/set1_keymap.h"

namespace korvex::platform::sdl {

using platform::KeyModifiers;
using platform::MAX_SET1_BYTES;

inline int set1_bytes(SDL_Scancode code, bool pressed, KeyModifiers held,
                      uint8_t out[MAX_SET1_BYTES]) {
    if (code < 0 || code >= static_cast<int>(usb::LIMIT)) return 0;
    return set1_bytes_for_usage(static_cast<uint16_t>(code), pressed, held, out);
}

static_assert(SDL_SCANCODE_A == usb::A && SDL_SCANCODE_1 == usb::ONE &&
                  SDL_SCANCODE_F1 == usb::F1 && SDL_SCANCODE_PAUSE == usb::PAUSE &&
                  SDL_SCANCODE_KP_1 == usb::KP_1 && SDL_SCANCODE_LCTRL == usb::LCTRL &&
                  SDL_SCANCODE_RGUI == 231 && SDL_SCANCODE_SYSREQ == 154 &&
                  SDL_SCANCODE_NONUSBACKSLASH == 100 && SDL_SCANCODE_INTERNATIONAL1 == 135,
              "SDL's scancodes are the USB usages");

} // namespace korvex::platform::sdl
