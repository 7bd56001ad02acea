// The headless backend: no window, no sound device, a virtual clock.
//
// Time moves only when the program waits: a wait loop's idle jumps the clock to the moment the
// loop's condition can next change (a retrace edge, the next queued input), so tests run at
// once and always alike. However the clock moves (a wait, the polling below, or
// time_advance), the machine's events run at their own moments as it passes them, so a timer or
// a sound card sees exactly the moments a real machine would give it. Input comes from the
// controls (queued keyboard bytes); the screen and colour registers are read through the
// controls at any time.
//
// A program that polls a query in a loop without ever waiting also gets time: after
// POLLS_PER_STEP polls in a row the clock moves on to the next edge. A wait that only input
// can end, with no input left, ends the program with a message instead of hanging.
#include <cstdint>

#include "platform/machine.h"

namespace korvex::platform {

namespace {

constexpr uint32_t POLLS_PER_STEP = 1000;
constexpr uint64_t POLLING_WITHOUT_INPUT_LIMIT_NS = 60'000'000'000; // a virtual minute

class HeadlessBackend final : public Backend {
  public:
    const char* name() const override { return "headless"; }
    uint64_t now_ns() const override { return now_; }

    void attach(Machine& machine) override {
        machine_ = &machine;
        // Headless input is queued by the program itself, so every service point looks.
        service_due.store(true);
    }

    void idle(WaitFor what, uint64_t deadline_ns) override {
        polls_ = 0;
        polled_ns_ = 0;
        if (what == WaitFor::input && !machine_->input_pending())
            stuck("a wait for a key can never end: no input is left to deliver (headless backend)");
        if (deadline_ns == UINT64_MAX)
            stuck("a wait can never end: nothing is left to happen (headless backend)");
        if (deadline_ns > now_) now_ = deadline_ns;
    }

    void pump() override {
        if (++polls_ < POLLS_PER_STEP) return;
        polls_ = 0;
        // A program that put its own handler on the timer may be pacing itself by its ticks.
        if (machine_->input_pending() || machine_->timer.handler_replaced())
            polled_ns_ = 0;
        else if (polled_ns_ > POLLING_WITHOUT_INPUT_LIMIT_NS)
            stuck("the program keeps polling for input, but no input is left to deliver "
                  "(headless backend)");
        uint64_t next = Vga::next_edge(now_);
        uint64_t due = machine_->next_due();
        if (due < next && due > now_) next = due;
        polled_ns_ += next - now_;
        now_ = next;
    }

    void mode_changed(uint8_t) override {}

    bool clock_virtual() const override { return true; }

    void time_advance(uint64_t ns) override {
        uint64_t target = ns > UINT64_MAX - now_ ? UINT64_MAX : now_ + ns;
        while (machine_->scheduler.pending() != 0) {
            uint64_t due = machine_->scheduler.next_due();
            if (due > target) break;
            if (due > now_) now_ = due;
            machine_->scheduler.run_due(now_);
        }
        now_ = target;
    }

  private:
    Machine* machine_ = nullptr;
    uint64_t now_ = 0;
    uint32_t polls_ = 0;
    uint64_t polled_ns_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_headless_backend(const Settings&) {
    return std::make_unique<HeadlessBackend>();
}

} // namespace korvex::platform
