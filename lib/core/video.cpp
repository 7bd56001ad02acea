// The 320x200x256 mode, text mode and the wait for the vertical retrace.
#include "korvex/korvex.h"
#include "lib/core/library_state.h"
#include "lib/input/mouse_steps.h"
#include "platform/machine.h"

using namespace korvex;

namespace {

bool in_retrace(platform::Machine& pc) {
    return pc.vga.port3da_read() & 0x08;
}

} // namespace

extern "C" {

KORVEX_API void vga_init(void) {
    platform::machine().vga.set_mode(0x13);
    mouse_mode_setup();
    state.core.graphics_mode = 1;
}

KORVEX_API void text_mode_set(void) {
    platform::machine().vga.set_mode(0x03);
    state.core.graphics_mode = 0;
}

// A retrace already under way does not count; the count is tested after each pass, so 0 waits
// 65,536 retraces as the 16-bit loop would.
KORVEX_API void retrace_wait(uint16_t n) {
    platform::Machine& pc = platform::machine();
    do {
        while (in_retrace(pc)) pc.idle(platform::WaitFor::time, platform::Vga::next_edge(pc.now()));
        while (!in_retrace(pc))
            pc.idle(platform::WaitFor::time, platform::Vga::next_edge(pc.now()));
    } while (--n != 0);
}

} // extern "C"
