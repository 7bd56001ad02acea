/*
 * Moves what the window thread left in the mailbox into the machine's devices with its time
 * stamps, and turns counted screenshot presses into calls of the program's saver.
 */
#include "platform/common/window_service.h"

#include "platform/common/window_requests.h"

namespace korvex::platform {

void WindowService::take_input(Machine& machine, WindowMailbox& window) {
    if (!window.input_waiting()) return;
    keys_.clear();
    mouse_.clear();
    window.take_input(keys_, mouse_);
    for (const TimedByte& b : keys_) machine.keyboard.feed_byte(b.byte, b.due_ns);
    for (const MouseInput& m : mouse_) {
        if (m.is_position)
            machine.mouse.feed_position(m.x, m.y, m.due_ns);
        else
            machine.mouse.feed_buttons(m.buttons, m.due_ns);
    }
}

void WindowService::take_screenshots(WindowMailbox& window) {
    // Tested before the presses are taken: one made while the saver runs stays counted for a later
    // call.
    if (in_saver_) return;
    uint32_t presses = window.take_screenshot_requests();
    ScreenshotSaver saver = screenshot_saver();
    if (!saver) return;
    in_saver_ = true;
    for (uint32_t i = 0; i < presses; ++i) saver();
    in_saver_ = false;
}

} // namespace korvex::platform
