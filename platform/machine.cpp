#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvex::platform {

std::atomic<bool> service_due{false};

namespace {

std::unique_ptr<Backend> make_backend(const std::string& name) {
    if (name == "sdl") {
        auto backend = make_sdl_backend();
        if (backend) return backend;
        std::fprintf(stderr,
                     "korvex: this build has no SDL2 backend; use KORVEX_PLATFORM=headless\n");
        std::exit(2);
    }
    return make_headless_backend();
}

[[noreturn]] void bad_setting(const char* name, const char* value, const char* expected) {
    std::fprintf(stderr, "korvex: %s=\"%s\" is not valid: expected %s\n", name, value, expected);
    std::exit(2);
}

// A whole decimal number in [0, max], or bad_setting.
uint32_t number_setting(const char* name, const char* value, uint32_t max, const char* expected) {
    if (*value == '\0') bad_setting(name, value, expected);
    uint64_t n = 0;
    for (const char* p = value; *p; ++p) {
        if (*p < '0' || *p > '9') bad_setting(name, value, expected);
        n = n * 10 + static_cast<uint64_t>(*p - '0');
        if (n > max) bad_setting(name, value, expected);
    }
    return static_cast<uint32_t>(n);
}

std::unique_ptr<Machine> the_machine;
uint32_t generation = 1;

} // namespace

void Backend::stuck(const char* why) {
    std::fprintf(stderr, "korvex: %s\n", why);
    std::fflush(stdout);
    std::_Exit(3);
}

MachineConfig config_from_environment() {
    MachineConfig config;
    config.platform = sdl_backend_built() ? "sdl" : "headless";
    if (const char* v = std::getenv("KORVEX_PLATFORM")) {
        if (std::strcmp(v, "sdl") != 0 && std::strcmp(v, "headless") != 0)
            bad_setting("KORVEX_PLATFORM", v, "sdl or headless");
        config.platform = v;
    }
    if (const char* v = std::getenv("KORVEX_EMS")) {
        if (std::strcmp(v, "on") == 0)
            config.ems_present = true;
        else if (std::strcmp(v, "off") == 0)
            config.ems_present = false;
        else
            bad_setting("KORVEX_EMS", v, "on or off");
    }
    if (const char* v = std::getenv("KORVEX_EMS_PAGES"))
        config.ems_pages = static_cast<uint16_t>(
            number_setting("KORVEX_EMS_PAGES", v, 32767, "a page count from 0 to 32767"));
    if (const char* v = std::getenv("KORVEX_BASE_MEMORY"))
        config.base_memory = number_setting("KORVEX_BASE_MEMORY", v, 0x7FFFFFFF,
                                            "a byte count from 0 to 2147483647");
    if (const char* v = std::getenv("KORVEX_EMS_WINDOW")) {
        if (std::strcmp(v, "alias") == 0)
            config.ems_window = Ems::WindowKind::alias;
        else if (std::strcmp(v, "copy") == 0)
            config.ems_window = Ems::WindowKind::copy;
        else
            bad_setting("KORVEX_EMS_WINDOW", v, "alias or copy");
    }
    if (const char* v = std::getenv("KORVEX_MOUSE")) {
        if (std::strcmp(v, "on") == 0)
            config.mouse_present = true;
        else if (std::strcmp(v, "off") == 0)
            config.mouse_present = false;
        else
            bad_setting("KORVEX_MOUSE", v, "on or off");
    }
    return config;
}

Machine::Machine(const MachineConfig& config)
    : backend_(make_backend(config.platform)), dos(interrupts, config.base_memory),
      ems(config.ems_present, config.ems_pages, config.ems_window), vga(*backend_),
      keyboard(interrupts), mouse(interrupts, config.mouse_present) {
    vga.on_mode_change = [this](uint8_t mode) { backend_->mode_changed(mode); };
    backend_->attach(*this);
}

Machine::~Machine() = default;

uint64_t Machine::next_due() const {
    uint64_t k = keyboard.next_due(), m = mouse.next_due();
    return k < m ? k : m;
}

bool Machine::input_pending() const {
    return keyboard.pending() || mouse.pending();
}

void Machine::deliver() {
    backend_->pump();
    mouse.deliver_report();
    uint64_t t = now();
    for (;;) {
        uint64_t k = keyboard.next_due(), m = mouse.next_input_due();
        if (k > t && m > t) break;
        // Each device in turn up to the other's next input, so a key and a click keep their
        // order.
        if (k <= m)
            keyboard.deliver_due(m < t ? m : t);
        else
            mouse.deliver_due(k - 1 < t ? k - 1 : t);
    }
}

void Machine::idle(WaitFor what, uint64_t deadline_ns) {
    uint64_t due = next_due();
    backend_->idle(what, due < deadline_ns ? due : deadline_ns);
    deliver();
}

Machine& machine() {
    if (!the_machine) the_machine = std::make_unique<Machine>(config_from_environment());
    return *the_machine;
}

uint32_t machine_generation() {
    return generation;
}

void machine_reset(const MachineConfig& config) {
    ++generation;
    the_machine.reset();
    service_due.store(false);
    the_machine = std::make_unique<Machine>(config);
}

} // namespace korvex::platform
