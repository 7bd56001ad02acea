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
//
// KORVEX_HEADLESS_SECONDS=N bounds any program: when the clock reaches N virtual seconds the
// program ends with a message and status 0, so a loop that waits for Esc can be tried headless.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/common/report.h"
#include "platform/machine.h"

namespace korvex::platform {

namespace {

constexpr uint32_t POLLS_PER_STEP = 1000;
constexpr uint64_t POLLING_WITHOUT_INPUT_LIMIT_NS = 60'000'000'000; // a virtual minute

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(uint64_t limit_ns) : limit_ns_(limit_ns) {}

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
        if (deadline_ns > now_) move_to(deadline_ns);
    }

    void pump() override {
        if (++polls_ < POLLS_PER_STEP) return;
        polls_ = 0;
        // A program that put its own handler on the timer may be pacing itself by its ticks.
        // With a bound given, the bound ends a program that polls without input.
        if (machine_->input_pending() || machine_->timer.handler_replaced() ||
            limit_ns_ != UINT64_MAX)
            polled_ns_ = 0;
        else if (polled_ns_ > POLLING_WITHOUT_INPUT_LIMIT_NS)
            stuck("the program keeps polling for input, but no input is left to deliver "
                  "(headless backend)");
        uint64_t next = Vga::next_edge(now_);
        uint64_t due = machine_->next_due();
        if (due < next && due > now_) next = due;
        polled_ns_ += next - now_;
        move_to(next);
    }

    void mode_changed(uint8_t) override {}

    bool clock_virtual() const override { return true; }

    void time_advance(uint64_t ns) override {
        uint64_t target = ns > UINT64_MAX - now_ ? UINT64_MAX : now_ + ns;
        while (machine_->scheduler.pending() != 0) {
            uint64_t due = machine_->scheduler.next_due();
            if (due > target) break;
            if (due > now_) move_to(due);
            machine_->scheduler.run_due(now_);
        }
        move_to(target);
    }

  private:
    // Every move of the clock goes through here, so no way of passing time gets past the bound.
    void move_to(uint64_t t) {
        if (t < limit_ns_) {
            now_ = t;
            return;
        }
        now_ = limit_ns_;
        report("KORVEX_HEADLESS_SECONDS=%llu: that many virtual seconds have "
               "passed; the program is ended (headless backend)",
               static_cast<unsigned long long>(limit_ns_ / NS_PER_SECOND));
        std::fflush(nullptr);
        std::_Exit(0);
    }

    static constexpr uint64_t NS_PER_SECOND = 1'000'000'000;
    uint64_t limit_ns_;
    Machine* machine_ = nullptr;
    uint64_t now_ = 0;
    uint32_t polls_ = 0;
    uint64_t polled_ns_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_headless_backend(const Settings& settings) {
    uint64_t limit = UINT64_MAX;
    if (settings.given("KORVEX_HEADLESS_SECONDS"))
        limit = uint64_t{settings.number("KORVEX_HEADLESS_SECONDS")} * 1'000'000'000;
    return std::make_unique<HeadlessBackend>(limit);
}

} // namespace korvex::platform
