// The browser's KeyboardEvent.code (the key's physical position, whatever the layout) as the
// key's USB usage, which platform/common/set1_keymap.h turns into the PC keyboard's bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvex::platform::web {

// 0 for a code with no key on a PC keyboard.
uint16_t usage_of_code(std::string_view code);

} // namespace korvex::platform::web
