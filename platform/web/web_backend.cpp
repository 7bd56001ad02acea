// The web backend: the program in a browser page, built with Emscripten.
//
// The program's blocking frame loop stays as it is: every wait yields to the browser with
// emscripten_sleep (Asyncify unwinds the program's stack and rewinds it when the timer fires),
// so the page's events, drawing and timers run while the program waits, on the page's one
// thread. Time is the page's monotonic clock (performance.now); the retrace schedule runs at
// the mode's 70.086 Hz on it whatever the display's refresh, and at each retrace start the
// screen and colour registers are drawn into the <canvas> (index -> RGBA, the mouse pointer
// over it), as the pacing policy every backend shares has it (platform/common/frame_pacing.h).
// The program's clock moves at its waits: a wait that wakes late returns at its
// deadline, and the clock catches up at the next wait, so a late wake makes a late frame, never
// a skipped retrace. A frame is drawn when the program's clock reaches the retrace start it waits
// for, so each retrace_wait(1) of a frame loop draws exactly one frame; longer waits go on
// drawing at each retrace start.
//
// Keys come from KeyboardEvent.code (the physical position) as set-1 bytes with their E0h
// prefixes (platform/common/set1_keymap.h), due as platform/common/key_timing.h says (a tap
// shorter than a frame still reaches the program as a press and a release); the page losing
// focus releases every held key. The mouse is mapped through the canvas's shown size to the
// 320x200 picture. A program that polls without waiting still gives the page a turn every 50 ms.
//
// The sound card plays through Web Audio (web_audio.h), from the first key or click on.
//
// For tests the page can hold the program in each frame's wait (Module.korvex.allow: the number
// of waited frames it may draw), so that real key events sent while it is held arrive at a
// known frame; see tests/web/browser_check.py.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/frame_pacing.h"
#include "platform/common/key_timing.h"
#include "platform/common/pointer_pixels.h"
#include "platform/common/screen_pixels.h"
#include "platform/common/set1_keymap.h"
#include "platform/machine.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_keymap.h"

// clang-format off
EM_JS(void, korvex_web_present, (const uint8_t* rgba), {
    const k = Module.korvex;
    const canvas = Module.canvas || document.getElementById("canvas");
    if (!k.context) {
        canvas.width = 320;
        canvas.height = 200;
        k.context = canvas.getContext("2d");
        k.image = k.context.createImageData(320, 200);
    }
    k.image.data.set(HEAPU8.subarray(rgba, rgba + 256000));
    k.context.putImageData(k.image, 0, 0);
    k.frames++;
    k.frameTimes.push(performance.now());
    if (k.frameTimes.length > 4096) k.frameTimes.splice(0, 2048);
    if (k.frames === 1) k.firstFrameAt = performance.now();
});
EM_JS(int, korvex_web_allowed, (void), {
    const k = Module.korvex;
    return k.allow === undefined || k.allow === null ? 2147483647 : k.allow;
});
EM_JS(void, korvex_web_held, (int held), { Module.korvex.held = !!held; });
EM_JS(void, korvex_web_busy, (double ms), {
    const k = Module.korvex;
    k.busy.push(ms);
    if (k.busy.length > 4096) k.busy.splice(0, 2048);
});
EM_JS(void, korvex_web_key_seen, (int usage, int pressed, int frame), {
    const k = Module.korvex;
    k.keys.push([usage, pressed, frame]);
    k.keyCount++;
    if (k.keys.length > 1024) k.keys.splice(0, 512);
});
EM_JS(void, korvex_web_setup, (void), {
    if (!Module.korvex) Module.korvex = {};
    const k = Module.korvex;
    k.frames = 0;
    k.frameTimes = [];
    k.busy = [];
    k.keys = [];
    k.keyCount = 0;
    k.held = false;
    if (k.allow === undefined) k.allow = null;
});
// clang-format on

namespace korvex::platform {

namespace {

constexpr uint64_t YIELD_EVERY_NS = 50'000'000;

class WebBackend final : public Backend {
  public:
    WebBackend() : epoch_ms_(emscripten_get_now()) { korvex_web_setup(); }
    ~WebBackend() override { detach_events(); } // the card, gone first, let go of audio_

    const char* name() const override { return "web"; }
    // The program's clock moves at its waits (and while it polls, see pump): between them it
    // stands still, so that what a wait returned to (the start of a retrace, which lasts
    // 64 us) is still what the program sees when it looks, however coarse the page's clock.
    uint64_t now_ns() const override { return program_now_; }

    void attach(Machine& machine) override {
        machine_ = &machine;
        // Every service point comes here, so that a polling program still yields to the page.
        service_due.store(true);
        attach_events();
        audio_.card_set(&machine.sound_card);
        machine.sound_card.output_attach(&audio_);
    }

    bool window_present(std::string& why) override {
        why.clear();
        return true; // the page's canvas
    }

    void mode_changed(uint8_t mode) override {
        shown_ = mode == 0x13;
        // The first frame drawn is the next retrace start's, so that the program's k-th wait
        // draws the k-th frame (what a page holding the program relies on).
        if (shown_) schedule_.start_at(Vga::retrace_count(now_ns()) + 1);
    }

    void pump() override {
        take_input();
        uint64_t now = host_now();
        if (now - last_yield_ns_ > YIELD_EVERY_NS) {
            program_now_ = now;
            draw_passing(now);
            yield_for(0);
        }
    }

    void idle(WaitFor what, uint64_t deadline_ns) override {
        if (busy_from_ns_) korvex_web_busy(static_cast<double>(host_now() - busy_from_ns_) / 1e6);
        // The clock catches up with the page's at the start of a wait, never going back.
        uint64_t seen = program_now_;
        uint64_t covered = seen; // the program's time up to which its frames are drawn
        for (;;) {
            uint64_t now = host_now();
            if (now < seen) now = seen;
            program_now_ = now;
            if (what == WaitFor::input && (machine_->input_pending() || !keys_.empty())) break;
            // Retrace starts that the wait passes before its deadline (a long wait), at most
            // the latest one when the page has fallen behind.
            uint64_t start = (covered / RETRACE_PERIOD_NS + 1) * RETRACE_PERIOD_NS;
            if (now >= start + RETRACE_PERIOD_NS) start = now - now % RETRACE_PERIOD_NS;
            if (shown_ && start < deadline_ns && now >= start) {
                draw_passing(start);
                covered = start;
                continue;
            }
            if (now >= deadline_ns) {
                // The program's clock reaches the retrace start it waited for: its frame. A
                // late wake still returns at the deadline: a late frame, never a skipped one.
                if (deadline_ns % RETRACE_PERIOD_NS == 0) draw_waited_frame(deadline_ns);
                program_now_ = wait_return_ns(deadline_ns, seen);
                break;
            }
            uint64_t until = shown_ && start < deadline_ns ? start : deadline_ns;
            yield_for(static_cast<double>(until - now) / 1e6);
        }
        take_input();
        busy_from_ns_ = host_now();
    }

  private:
    uint64_t host_now() const {
        return static_cast<uint64_t>((emscripten_get_now() - epoch_ms_) * 1e6);
    }

    void yield_for(double ms) {
        emscripten_sleep(static_cast<unsigned>(ms));
        last_yield_ns_ = host_now();
    }

    // The frame of a wait that reached the retrace start it waited for: one per retrace_wait(1)
    // of a frame loop, counted (Module.korvex.frames), and where a page holds the program
    // (tests) kept here, before it is drawn, until the page allows one more.
    void draw_waited_frame(uint64_t start) {
        if (!shown_) return;
        if (static_cast<int64_t>(frames_) >= korvex_web_allowed()) {
            korvex_web_held(1);
            while (static_cast<int64_t>(frames_) >= korvex_web_allowed()) yield_for(4);
            korvex_web_held(0);
        }
        present();
        ++frames_;
        schedule_.taken(start);
    }

    // A retrace start passed in a longer wait, or while the program polls without waiting:
    // drawn once, not counted.
    void draw_passing(uint64_t at) {
        if (shown_ && schedule_.take_due(at)) present();
    }

    void present() {
        uint32_t palette[256];
        const uint8_t* dac = machine_->vga.dac();
        for (int i = 0; i < 256; ++i) // bytes R, G, B, A in memory, as ImageData holds them
            palette[i] = 0xFF000000u | uint32_t{dac_level_8bit(dac[3 * i + 2])} << 16 |
                         uint32_t{dac_level_8bit(dac[3 * i + 1])} << 8 | dac_level_8bit(dac[3 * i]);
        rgba_.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
        const uint8_t* screen = machine_->vga.memory();
        screen_to_argb(screen, palette, rgba_.data(), SCREEN_WIDTH * 4);
        pointer_to_argb(screen, palette, machine_->mouse.pointer_image(), rgba_.data(),
                        SCREEN_WIDTH * 4);
        korvex_web_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
    }

    // ---- Input: the page's callbacks run while the program waits; bytes are kept here and
    // moved into the devices at the next service point, stamped with their arrival ----
    struct TimedByte {
        uint8_t byte;
        uint64_t arrived_ns;
        uint64_t due_ns; // at or after its arrival: a release is held after its press
    };
    struct MouseInput {
        bool is_position;
        int16_t x, y;
        uint8_t buttons;
        uint64_t due_ns;
    };

    // Input stamped while the program's clock was held back at a late wait's deadline is due
    // at once, not when that clock catches up.
    void take_input() {
        uint64_t now = now_ns();
        auto due = [now](uint64_t at) { return at < now ? at : now; };
        // A key byte keeps its distance from its arrival (the hold of a quick tap).
        for (const TimedByte& b : keys_)
            machine_->keyboard.feed_byte(b.byte, b.due_ns - (b.arrived_ns - due(b.arrived_ns)));
        keys_.clear();
        for (const MouseInput& m : mouse_) {
            if (m.is_position)
                machine_->mouse.feed_position(m.x, m.y, due(m.due_ns));
            else
                machine_->mouse.feed_buttons(m.buttons, due(m.due_ns));
        }
        mouse_.clear();
    }

    bool key(const EmscriptenKeyboardEvent& e, bool pressed) {
        uint16_t usage = web::usage_of_code(e.code);
        if (usage == 0) return false;
        // F5 (reload), F11 (fullscreen) and F12 (the browser's tools) stay the browser's.
        if (usage == 62 || usage == 68 || usage == 69) return false;
        // A held key repeats as a keyboard's does: its make code again.
        held_[usage] = pressed;
        korvex_web_key_seen(usage, pressed, static_cast<int>(frames_));
        KeyModifiers mods{e.ctrlKey != 0, e.shiftKey != 0, e.altKey != 0};
        send_usage(usage, pressed, mods);
        return true; // the page does not scroll on arrows or space
    }

    void send_usage(uint16_t usage, bool pressed, KeyModifiers mods) {
        uint8_t bytes[MAX_SET1_BYTES];
        int n = set1_bytes_for_usage(usage, pressed, mods, bytes);
        if (n == 0) return;
        uint64_t now = now_ns();
        uint64_t at = pressed ? key_timing_.press(usage, now) : key_timing_.release(usage, now);
        for (int i = 0; i < n; ++i) keys_.push_back({bytes[i], now, at});
        service_due.store(true);
    }

    void release_all() {
        for (int u = 0; u < 256; ++u)
            if (held_[u]) {
                held_[u] = false;
                send_usage(static_cast<uint16_t>(u), false, {});
            }
        if (buttons_) {
            buttons_ = 0;
            mouse_.push_back({false, 0, 0, 0, now_ns()});
        }
    }

    void pointer(const EmscriptenMouseEvent& e) {
        double w = 0, h = 0;
        emscripten_get_element_css_size("#canvas", &w, &h);
        if (w <= 0 || h <= 0) return;
        auto clamp = [](double v, int max) {
            int i = static_cast<int>(v);
            return static_cast<int16_t>(i < 0 ? 0 : i > max ? max : i);
        };
        int16_t x = clamp(e.targetX * SCREEN_WIDTH / w, SCREEN_WIDTH - 1);
        int16_t y = clamp(e.targetY * SCREEN_HEIGHT / h, SCREEN_HEIGHT - 1);
        uint64_t at = now_ns();
        // A position waiting behind another position replaces it.
        if (!mouse_.empty() && mouse_.back().is_position)
            mouse_.back() = {true, static_cast<int16_t>(2 * x), y, 0, at};
        else
            mouse_.push_back({true, static_cast<int16_t>(2 * x), y, 0, at});
        service_due.store(true);
    }

    void button(const EmscriptenMouseEvent& e, bool pressed) {
        uint8_t bit = e.button == 0 ? 1 : e.button == 2 ? 2 : 0;
        if (!bit) return;
        buttons_ = static_cast<uint8_t>(pressed ? buttons_ | bit : buttons_ & ~bit);
        pointer(e);
        mouse_.push_back({false, 0, 0, buttons_, now_ns()});
        service_due.store(true);
    }

    void attach_events() {
        const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(
            win, this, true, [](int, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
                return static_cast<WebBackend*>(self)->key(*e, true);
            });
        emscripten_set_keyup_callback(
            win, this, true, [](int, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
                return static_cast<WebBackend*>(self)->key(*e, false);
            });
        emscripten_set_blur_callback(win, this, true,
                                     [](int, const EmscriptenFocusEvent*, void* self) -> EM_BOOL {
                                         static_cast<WebBackend*>(self)->release_all();
                                         return false;
                                     });
        emscripten_set_mousemove_callback(
            "#canvas", this, true, [](int, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
                static_cast<WebBackend*>(self)->pointer(*e);
                return true;
            });
        emscripten_set_mousedown_callback(
            "#canvas", this, true, [](int, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
                static_cast<WebBackend*>(self)->button(*e, true);
                return true;
            });
        emscripten_set_mouseup_callback(
            "#canvas", this, true, [](int, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
                static_cast<WebBackend*>(self)->button(*e, false);
                return true;
            });
    }

    void detach_events() {
        const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(win, nullptr, true, nullptr);
        emscripten_set_keyup_callback(win, nullptr, true, nullptr);
        emscripten_set_blur_callback(win, nullptr, true, nullptr);
        emscripten_set_mousemove_callback("#canvas", nullptr, true, nullptr);
        emscripten_set_mousedown_callback("#canvas", nullptr, true, nullptr);
        emscripten_set_mouseup_callback("#canvas", nullptr, true, nullptr);
    }

    const double epoch_ms_;
    web::Audio audio_; // the sound card plays into the page's Web Audio
    Machine* machine_ = nullptr;
    bool shown_ = false;
    FrameSchedule schedule_;   // the retrace whose start draws the next frame
    uint64_t frames_ = 0;      // frames drawn
    uint64_t program_now_ = 0; // the program's clock (see now_ns)
    uint64_t last_yield_ns_ = 0;
    uint64_t busy_from_ns_ = 0; // when the program last came back from a wait
    std::vector<uint32_t> rgba_;
    std::vector<TimedByte> keys_;
    std::vector<MouseInput> mouse_;
    bool held_[256] = {};
    KeyTiming key_timing_;
    uint8_t buttons_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_web_backend(const Settings&) {
    return std::make_unique<WebBackend>();
}

} // namespace korvex::platform
