/*
 * Tries the keys named by virtual-key code first, then the message's own make code, then the one
 * from vk_to_code.
 */
#include "platform/win32/win32_keys.h"

#include "platform/common/set1_keymap.h"

namespace korvex::platform::win32 {

uint16_t usage_for_key(const KeyMessage& m, uint32_t (*vk_to_code)(unsigned vk)) {
    switch (m.vk) {
    case vk::PAUSE:
    case vk::CANCEL: return usb::PAUSE;
    case vk::SNAPSHOT: return usb::PRINTSCREEN;
    case vk::NUMLOCK: return usb::NUMLOCK;
    default: break;
    }
    uint8_t code = m.code();
    bool extended = m.extended();
    // A mapped value of 0xE04B, for instance, becomes code 0x4B with extended set.
    if (code == 0 && vk_to_code) {
        uint32_t mapped = vk_to_code(m.vk);
        code = static_cast<uint8_t>(mapped & 0xFF);
        extended = ((mapped >> 8) & 0xFF) == 0xE0;
    }
    if (code == 0) return 0;
    return usage_for_set1(code, extended);
}

} // namespace korvex::platform::win32
