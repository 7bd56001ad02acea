// The program's side of a backend whose window lives on a thread of its own (sdl, win32), at a
// service point: what the window and the game controllers brought goes into the devices, each
// press of the screenshot key calls the program's saver, and the frame is handed over.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/key_feed.h"
#include "platform/common/pad_sticks.h"
#include "platform/common/pointer_feed.h"
#include "platform/common/window_mailbox.h"
#include "platform/machine.h"

namespace korvex::platform {

class WindowService {
  public:
    // Keyboard bytes into the keyboard controller, the pointer into the mouse service.
    void take_input(Machine& machine, WindowMailbox& window);
    // The sticks' changes into the game port; `Controllers` has waiting() and take(changes).
    template <class Controllers> void take_sticks(Machine& machine, Controllers& controllers) {
        if (!controllers.waiting()) return;
        sticks_.clear();
        controllers.take(sticks_);
        for (const StickChange& c : sticks_)
            machine.game_port.queue_stick(c.stick, c.input, c.due_ns);
    }
    // Once per press. The saver is the program's code and may itself reach service points;
    // those do not call it again.
    void take_screenshots(WindowMailbox& window);
    // The screen, the colour registers and the mouse service's pointer as they are now.
    static void hand_over(Machine& machine, WindowMailbox& window) {
        window.frame(machine.vga.memory(), machine.vga.dac(), machine.mouse.pointer_image());
    }

  private:
    std::vector<TimedByte> keys_;
    std::vector<MouseInput> mouse_;
    std::vector<StickChange> sticks_;
    bool in_saver_ = false;
};

} // namespace korvex::platform
