// The machine controls (include/korvex/machine_controls.h): thin calls onto the device models,
// in every backend.
#include "korvex/machine_controls.h"

#include <cstring>
#include <exception>
#include <string>

#include "platform/library_hooks.h"
#include "platform/machine.h"

using namespace korvex;
using platform::machine;

extern "C" {

// Replacing the machine discards what these controls had set on the old one; the new one is
// configured from the environment again. The hook runs after the replacement, so state_reset
// already finds the new machine if one could be made. Without a registered hook only the machine
// is replaced.
KORVEX_API void headless_reset(void) {
    // Without a fresh machine (the host's memory ran out) the library's state goes all the
    // same, since it pointed into the old one; the next operation tries the machine again.
    platform::machine_reset_from_environment();
    if (auto reset = platform::library_hooks().state_reset) reset();
}

// Judged by whether the clock is virtual, not by the backend's name. As in the other yes/no
// answers here, -1 means yes and 0 means no.
KORVEX_API int16_t headless_backend_active(void) {
    return machine().backend().clock_virtual() ? -1 : 0;
}

KORVEX_API void headless_ems_set(int16_t present, uint16_t free_pages) {
    machine().ems.set_present(present != 0);
    machine().ems.set_free_pages(free_pages);
}

KORVEX_API void headless_base_memory_set(uint32_t bytes) {
    machine().dos.set_memory_free(bytes);
}

// Lasts until the machine is replaced: a fresh one starts with cpu_386 true.
KORVEX_API void headless_cpu_set(int16_t is_386) {
    machine().cpu_386 = is_386 != 0;
}

// The length is passed separately because a block may hold zero bytes, where a copy made as a C
// string would stop. A null block changes nothing, and the exception is caught here so that it
// does not cross into a C caller.
KORVEX_API void headless_environment_set(const char* block, uint32_t length) {
    if (!block) return;
    try {
        machine().dos.set_environment(std::string(block, length));
    } catch (const std::exception&) {
        // Too big to copy: the environment stays as it was.
    }
}

KORVEX_API void headless_key_byte(uint8_t byte) {
    machine().keyboard.queue_byte(byte, machine().now());
}

// Press and release differ only in the second argument to queue_key. The key is queued with the
// current machine time, and the program meets it at a service point.
KORVEX_API void headless_key_press(uint8_t code, int16_t extended) {
    machine().keyboard.queue_key(code, true, extended != 0, machine().now());
}

KORVEX_API void headless_key_release(uint8_t code, int16_t extended) {
    machine().keyboard.queue_key(code, false, extended != 0, machine().now());
}

KORVEX_API void headless_key_tap(uint8_t code, int16_t extended) {
    machine().keyboard.queue_tap(code, extended != 0, machine().now());
}

KORVEX_API uint32_t headless_key_pending(void) {
    return static_cast<uint32_t>(machine().keyboard.pending_count());
}

KORVEX_API uint8_t headless_bios_flags(void) {
    return machine().keyboard.bios_flags();
}

KORVEX_API void headless_bios_flags_set(uint8_t flags) {
    machine().keyboard.set_bios_flags(flags);
}

KORVEX_API void headless_mouse_set(int16_t present) {
    machine().mouse.set_present(present != 0);
}

KORVEX_API void headless_mouse_move(int16_t x, int16_t y) {
    // Doubled in 32 bits and kept in 16: a pixel far off the screen stays far off it.
    int32_t raw = 2 * static_cast<int32_t>(x);
    // An x of 160 becomes 320. An x of 20000 doubles to 40000 and is held at 32767; narrowed
    // without the clamp it would wrap to -25536, on the opposite side. Only x is doubled; y passes
    // through unchanged.
    if (raw > INT16_MAX) raw = INT16_MAX;
    if (raw < INT16_MIN) raw = INT16_MIN;
    headless_mouse_move_raw(static_cast<int16_t>(raw), y);
}

KORVEX_API void headless_mouse_move_raw(int16_t x, int16_t y) {
    machine().mouse.queue_position(x, y, machine().now());
}

KORVEX_API void headless_mouse_button(int16_t button, int16_t pressed) {
    machine().mouse.queue_button(button, pressed != 0, machine().now());
}

KORVEX_API uint32_t headless_mouse_pending(void) {
    return static_cast<uint32_t>(machine().mouse.pending_count());
}

// Copies the mouse model's state as it stands, without running a service point first, so input
// still waiting in the queue is not reflected. A null out is ignored.
KORVEX_API void headless_mouse_read(HeadlessMouseState* out) {
    if (out == nullptr) return;
    const platform::Mouse& m = machine().mouse;
    out->present = m.present() ? -1 : 0;
    out->x = m.x();
    out->y = m.y();
    out->buttons = m.buttons();
    out->visible = m.pointer_visible() ? -1 : 0;
    out->show_count = m.visibility_counter();
    out->x_min = m.x_min();
    out->x_max = m.x_max();
    out->y_min = m.y_min();
    out->y_max = m.y_max();
    out->hot_x = m.hot_x();
    out->hot_y = m.hot_y();
    out->ratio_x = m.ratio_x();
    out->ratio_y = m.ratio_y();
    out->event_mask = m.event_mask();
    out->callback = m.callback();
    // The length comes from the caller's structure, so m.masks() must point to at least that many
    // bytes.
    std::memcpy(out->masks, m.masks(), sizeof out->masks);
}

KORVEX_API uint32_t headless_mouse_calls(uint16_t function) {
    return machine().mouse.calls(function);
}

KORVEX_API void headless_mouse_calls_reset(void) {
    machine().mouse.calls_reset();
}

KORVEX_API void headless_joystick_set(int16_t stick, int16_t connected, uint16_t x_reads,
                                      uint16_t y_reads, uint8_t buttons) {
    machine().game_port.set_stick(stick, {connected != 0, x_reads, y_reads, buttons});
}

KORVEX_API uint16_t headless_timer_count(void) {
    return machine().timer.count();
}

KORVEX_API uint32_t headless_timer_interrupts(void) {
    return machine().timer.interrupts_raised();
}

KORVEX_API uint32_t headless_bios_ticks(void) {
    return machine().timer.bios_ticks();
}

KORVEX_API void headless_bios_ticks_set(uint32_t ticks) {
    machine().timer.set_bios_ticks(ticks);
}

KORVEX_API uint8_t headless_bios_midnight(void) {
    return machine().timer.bios_midnight();
}

KORVEX_API void headless_sound_card_set(int16_t present, uint16_t dsp_version) {
    machine().sound_card.set_present(present != 0, dsp_version);
}

KORVEX_API void headless_sound_card_place(uint16_t port, uint8_t line, uint8_t channel) {
    machine().sound_card.set_resources(port, line, channel);
}

KORVEX_API uint32_t headless_sound_take(uint8_t* out, uint32_t capacity) {
    return machine().sound_card.take(out, capacity);
}

KORVEX_API uint8_t headless_sound_master_volume(void) {
    return machine().sound_card.master_volume();
}

KORVEX_API uint32_t headless_sound_rate(void) {
    return machine().sound_card.rate();
}

KORVEX_API int16_t headless_sound_playing(void) {
    return machine().sound_card.playing() ? -1 : 0;
}

KORVEX_API const char* headless_sound_problem(void) {
    const auto& card = machine().sound_card;
    // A missing output device is tested first, so it hides a capture failure when both hold. The
    // answers are string literals that the caller must not free; null means neither problem was
    // found.
    if (card.output_missing()) return "no audio device opened, so nothing reaches a speaker";
    if (card.capture_failed())
        return "the sound capture file (KORVEX_SOUND_CAPTURE) cannot be written";
    return nullptr;
}

KORVEX_API void headless_sound_device_stats(HeadlessSoundDeviceStats* out) {
    if (out == nullptr) return;
    // Fetched once into a local copy, so all the fields handed out come from the same call.
    platform::SoundOutputStats s = machine().sound_card.output_stats();
    out->callbacks = s.callbacks;
    out->late_callbacks = s.late_callbacks;
    out->underruns = s.underruns;
    out->worst_late_us = s.worst_late_us;
    out->device_rate = s.device_rate;
    out->device_samples = s.device_samples;
    out->sound_onset_ns = s.sound_onset_ns;
}

KORVEX_API uint8_t headless_interrupt_mask(void) {
    return machine().interrupts.port21_read();
}

KORVEX_API uint32_t headless_eoi_count(void) {
    return machine().interrupts.eoi_count();
}

KORVEX_API uint64_t headless_time_ns(void) {
    return machine().now();
}

KORVEX_API uint32_t headless_retrace_count(void) {
    // Worked out from the machine's time by a static function, not read from a counter in this
    // machine's Vga; the cast keeps the low 32 bits.
    return static_cast<uint32_t>(platform::Vga::retrace_count(machine().now()));
}

KORVEX_API void headless_time_advance(uint64_t ns) {
    machine().backend().time_advance(ns);
}

KORVEX_API uint8_t headless_video_mode(void) {
    return machine().vga.mode();
}

KORVEX_API void headless_screen_read(uint8_t out[64000]) {
    // The array size in the parameter is not enforced, since out is a plain pointer: the caller
    // must provide room for SCREEN_BYTES bytes.
    std::memcpy(out, machine().vga.memory(), platform::SCREEN_BYTES);
}

KORVEX_API void headless_palette_read(uint8_t out[768]) {
    // Always copies 768 bytes, so a shorter buffer would be overrun.
    std::memcpy(out, machine().vga.dac(), 768);
}

KORVEX_API uint32_t headless_ems_calls(uint16_t function) {
    using F = platform::EmsFunction;
    // Left without a value because each case below assigns it and any other number returns first.
    // So 0x44 gives the count for F::map, while 0x46 answers 0 without touching the machine.
    F f;
    switch (function) {
    case 0x41: f = F::window_address; break;
    case 0x42: f = F::free_pages; break;
    case 0x43: f = F::allocate; break;
    case 0x44: f = F::map; break;
    case 0x45: f = F::release; break;
    case 0x47: f = F::save_mapping; break;
    case 0x48: f = F::restore_mapping; break;
    case 0x57: f = F::move_region; break;
    default: return 0;
    }
    return machine().ems.calls(f);
}

KORVEX_API void headless_ems_calls_reset(void) {
    machine().ems.calls_reset();
}

KORVEX_API int32_t headless_ems_mapping(uint8_t physical) {
    uint16_t handle, logical;
    machine().ems.mapping(physical, &handle, &logical);
    // Handle 0xFFFF is answered as -1. A logical page is 16 bits wide and widens to 0 through
    // 65535, so it cannot be mistaken for that answer.
    return handle == 0xFFFF ? -1 : logical;
}

KORVEX_API uint32_t headless_vector_get(uint8_t n) {
    return machine().interrupts.vector_get(n);
}

KORVEX_API int16_t headless_critical_guard_armed(void) {
    auto guard = platform::library_hooks().critical_guard;
    // The guard counts as armed only while the critical-error vector holds exactly the address the
    // hook returns; a program that installs its own handler there makes this 0. With no hook
    // registered the test stops at the null pointer and the answer is 0 as well.
    return guard && machine().interrupts.vector_get(platform::vec::critical_error) == guard() ? -1
                                                                                              : 0;
}

KORVEX_API uint32_t headless_critical_prompts(void) {
    return machine().dos.critical_prompts();
}

KORVEX_API void headless_dos_fault(int16_t operation, uint32_t countdown) {
    // Checked before the cast, so only 0 through count_ - 1 ever become a DosOp; other numbers set
    // no fault.
    if (operation < 0 || operation >= static_cast<int16_t>(platform::DosOp::count_)) return;
    machine().dos.fault_set(static_cast<platform::DosOp>(operation), countdown);
}

KORVEX_API uint32_t headless_files_open(void) {
    return static_cast<uint32_t>(machine().dos.files_open());
}

KORVEX_API uint32_t headless_base_memory_free(void) {
    return machine().dos.memory_free();
}

} // extern "C"

extern "C" {

KORVEX_API const char* settings_problems(void) {
    // Must come before machine(): that call may construct the machine, whose constructor reports
    // the problems itself unless this flag is already set.
    platform::settings_problems_asked();
    const std::string& p = machine().settings_problems();
    // The pointer leads into the machine's own string, so it is void once headless_reset replaces
    // the machine.
    return p.empty() ? nullptr : p.c_str();
}

KORVEX_API const char* settings_help(void) {
    static std::string text;
    // Built once and kept. If building it throws, text stays empty and the next call tries again.
    if (text.empty()) {
        try {
            text = platform::settings_help_text();
        } catch (const std::exception&) {
            return ""; // the host's memory ran out: no help this time
        }
    }
    return text.c_str();
}

KORVEX_API const char* setting_text(const char* name) {
    // A null or unknown name gives null, which sets it apart from a known setting whose text is
    // empty.
    if (!name || !platform::setting_find(name)) return nullptr;
    static std::string value;
    try {
        // The environment is read afresh on each call, so the answer can differ from what the
        // present machine was made with. The result sits in one shared string: a later call
        // overwrites it, and callers must copy what they want to keep.
        value = platform::Settings::from_environment().text(name);
    } catch (const std::exception&) {
        return nullptr; // the host's memory ran out: no value to give
    }
    return value.c_str();
}

} // extern "C"
