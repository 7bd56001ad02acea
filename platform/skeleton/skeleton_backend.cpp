// A backend to copy when porting Korvex to a new host: every duty a backend has, each with what
// it must do, on the host's own clock and without a window. It is not in the build's table
// (cmake/KorvexSources.cmake lists the folders it builds); the test suite compiles it and runs
// it, so it keeps up with backend.h.
//
// To port: copy this folder to platform/<name>/, rename the class and make_skeleton_backend to
// make_<name>_backend, list the folder in korvex_library_sources (and <name> in its `known`
// list, which gives KORVEX_PLATFORM its choices), then fill in each part below. What every
// backend shares is in platform/common/ (colours from indices, the pointer's pixels, set-1 key
// names, the window's requests); what a backend asks of the host goes through platform/host/.
#include <memory>

#include "platform/backend.h"
#include "platform/host/clock.h"

namespace korvex::platform {

namespace {

class SkeletonBackend final : public Backend {
  public:
    explicit SkeletonBackend(const Settings&) : epoch_(host::monotonic_ns()) {}

    // The name KORVEX_PLATFORM picks it by.
    const char* name() const override { return "skeleton"; }

    // The machine's clock: nanoseconds since the backend started, never going back. The retrace
    // schedule, the timer's ticks and the sound card's blocks are all on it.
    uint64_t now_ns() const override { return host::monotonic_ns() - epoch_; }

    // Called once the devices exist: a real backend keeps the machine, starts its window's and
    // sound device's threads here and hands the sound card to its audio callback.
    void attach(Machine&) override {}

    // One pass of a wait loop. Sleep until shortly before `deadline_ns` (UINT64_MAX: only input
    // ends this wait, so sleep until some arrives), then bring input in. Never wait past the
    // deadline: the program's timing rests on it.
    void idle(WaitFor, uint64_t deadline_ns) override {
        uint64_t now = now_ns();
        if (deadline_ns > now)
            host::sleep_ns(deadline_ns - now < MAX_NAP_NS ? deadline_ns - now : MAX_NAP_NS);
        pump();
    }

    // Move what the host's input queue holds into the devices: keys as set-1 bytes to the
    // keyboard controller, the mouse's moves and buttons, the controllers' sticks to the game
    // port, each stamped with the moment it arrived. This skeleton has no input.
    void pump() override {}

    // Mode 13h shows the window, mode 03h hides it. A real backend also hands each frame to
    // the window at the retrace (the shared pacing policy in platform/common/ does that).
    void mode_changed(uint8_t) override {}

  private:
    // A wait that only input can end still looks again this often.
    static constexpr uint64_t MAX_NAP_NS = 10'000'000;
    const uint64_t epoch_;
};

} // namespace

std::unique_ptr<Backend> make_skeleton_backend(const Settings& settings) {
    return std::make_unique<SkeletonBackend>(settings);
}

} // namespace korvex::platform
