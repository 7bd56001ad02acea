#include "platform/machine.h"

#include "platform/common/program_end.h"
#include "platform/common/report.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace korvex::platform {

namespace {

// The named backend, or the build's default when the name is empty or not built; a name not
// built is a problem of the settings.
std::unique_ptr<Backend> make_backend(const MachineConfig& config, std::string& problems) {
    const BackendEntry* entry = backend_find(config.platform);
    if (!entry) {
        entry = &backend_table().front();
        if (!config.platform.empty())
            problems += "KORVEX_PLATFORM=\"" + config.platform.substr(0, 40) +
                        "\" is not a backend of this build; using " + entry->name + "\n";
    }
    return entry->make(config.settings);
}

bool problems_asked = false;
uint32_t generation = 1;

} // namespace

Machine* the_machine = nullptr; // see machine_end_at_exit

void settings_problems_asked() {
    problems_asked = true;
}

void Backend::stuck(const char* why) {
    report("%s", why);
    std::fflush(stdout);
    std::_Exit(3);
}

MachineConfig config_from_settings(const Settings& settings) {
    MachineConfig config;
    config.settings = settings;
    // Unset, the build's default backend; set, the one named (checked when the machine is made).
    config.platform = settings.given("KORVEX_PLATFORM") ? settings.text("KORVEX_PLATFORM") : "";
    config.ems_present = settings.on("KORVEX_EMS");
    config.ems_pages = static_cast<uint16_t>(settings.number("KORVEX_EMS_PAGES"));
    config.base_memory = settings.number("KORVEX_BASE_MEMORY");
    config.ems_window = settings.text("KORVEX_EMS_WINDOW") == "alias" ? Ems::WindowKind::alias
                                                                      : Ems::WindowKind::copy;
    config.mouse_present = settings.on("KORVEX_MOUSE");
    config.sound_card.present = settings.on("KORVEX_SOUND");
    config.sound_card.capture = settings.text("KORVEX_SOUND_CAPTURE");
    return config;
}

MachineConfig config_from_environment() {
    return config_from_settings(Settings::from_environment());
}

Machine::Machine(const MachineConfig& config)
    : problems_(config.settings.problems()), backend_(make_backend(config, problems_)),
      dos(interrupts, config.base_memory),
      ems(config.ems_present, config.ems_pages, config.ems_window), vga(*backend_),
      keyboard(interrupts, scheduler), mouse(interrupts, scheduler, config.mouse_present),
      timer(interrupts, scheduler, *backend_), game_port(scheduler),
      sound_card(interrupts, scheduler, dma, *backend_, config.sound_card) {
    // Showing or hiding the window opens it on first use (a thread, the host's memory): a
    // window that cannot be had leaves the mode changed without it, and the next change tries
    // again.
    vga.on_mode_change = [this](uint8_t mode) {
        try {
            backend_->mode_changed(mode);
        } catch (const std::exception& e) {
            report("no window this time (%s)", e.what());
        }
    };
    end_signals_install();
    backend_->attach(*this);
    // The library prints nothing else; a setting it could not take is worth one line each, once:
    // not again for a later machine, nor when the program says so itself.
    static std::string reported;
    if (!problems_.empty() && !problems_asked && problems_ != reported) {
        reported = problems_;
        size_t start = 0;
        while (start < problems_.size()) {
            size_t end = problems_.find('\n', start);
            report("%s, read by %s", problems_.substr(start, end - start).c_str(), program_name());
            start = end + 1;
        }
    }
}

Machine::~Machine() = default;

uint64_t Machine::next_due() const {
    uint64_t m = mouse.next_due(); // 0 while the service owes a report
    uint64_t e = scheduler.next_due();
    return m < e ? m : e;
}

bool Machine::input_pending() const {
    return keyboard.pending() || mouse.pending();
}

// The backend's pump and wait bring input into queues that grow, and hand frames over: where
// the host's memory runs out there, the program cannot go on (nothing may leave the operation
// that reached this service point).
void Machine::deliver() {
    if (end_request_pending()) end_request_take();
    try {
        backend_->pump();
        mouse.deliver_report();
    } catch (const std::exception&) {
        cannot_go_on();
    }
    scheduler.run_due(now(), backend_->clock_held_back_ns());
}

void Machine::idle(WaitFor what, uint64_t deadline_ns) {
    uint64_t due = next_due();
    try {
        backend_->idle(what, due < deadline_ns ? due : deadline_ns);
    } catch (const std::exception&) {
        cannot_go_on();
    }
    deliver();
}

namespace {

// The one machine is destroyed at exit by the thread that made it. A program's exit() from a
// thread of its own, while its main thread may still be inside the library, leaves it standing
// (the process ends in a moment) and writes nothing that thread reads.
std::thread::id machine_thread;

bool exiting = false;

void machine_end_at_exit() {
    if (std::this_thread::get_id() != machine_thread) return;
    exiting = true;
    delete the_machine;
    the_machine = nullptr;
}

void machine_made() {
    static bool hooked = false;
    machine_thread = std::this_thread::get_id();
    if (!hooked) std::atexit(machine_end_at_exit);
    hooked = true;
}

} // namespace

bool process_exiting() {
    return exiting;
}

namespace {

// Makes the one machine; none when the host cannot give it its memory or a thread (what is
// made of it so far goes as the exception unwinds), with one line saying why. A later call
// tries again.
Machine* machine_try_make(const MachineConfig* config) noexcept {
    try {
        the_machine = config ? new Machine(*config) : new Machine(config_from_environment());
        machine_made();
    } catch (const std::exception& e) {
        report("no machine: %s (the host's memory or threads ran out)", e.what());
    }
    return the_machine;
}

} // namespace

Machine* machine_make() noexcept {
    return the_machine ? the_machine : machine_try_make(nullptr);
}

Machine& machine_first_use() {
    if (Machine* m = machine_make()) return *m;
    // An operation with no failure result to give cannot go on without the machine.
    cannot_go_on("the machine");
}

uint32_t machine_generation() {
    return generation;
}

namespace {

void machine_drop() {
    ++generation;
    delete the_machine;
    the_machine = nullptr;
    service_due.store(false);
    service_next_due.store(UINT64_MAX);
}

} // namespace

bool machine_reset(const MachineConfig& config) noexcept {
    machine_drop();
    return machine_try_make(&config) != nullptr;
}

bool machine_reset_from_environment() noexcept {
    machine_drop();
    return machine_try_make(nullptr) != nullptr;
}

} // namespace korvex::platform
