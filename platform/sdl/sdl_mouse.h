// The window's pointer as the mouse service's, through the feed every backend shares
// (platform/common/pointer_feed.h), with SDL's button numbers.
#pragma once

#include <SDL_mouse.h>

#include <cstdint>
#include <vector>

#include "platform/common/pointer_feed.h"

namespace korvex::platform::sdl {

using platform::MouseInput;

class MouseFeed : public PointerFeed {
  public:
    // SDL button `sdl_button` (SDL_BUTTON_LEFT, ...) pressed or released.
    void button(int sdl_button, bool pressed, uint64_t now_ns, std::vector<MouseInput>& out) {
        Button b = sdl_button == SDL_BUTTON_LEFT    ? Button::left
                   : sdl_button == SDL_BUTTON_RIGHT ? Button::right
                                                    : Button::other;
        PointerFeed::button(b, pressed, now_ns, out);
    }
};

} // namespace korvex::platform::sdl
