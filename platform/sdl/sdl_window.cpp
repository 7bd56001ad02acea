#include "platform/sdl/sdl_window.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/close_grace.h"
#include "platform/common/frame_pacing.h"
#include "platform/common/pointer_pixels.h"
#include "platform/common/program_end.h"
#include "platform/common/report.h"
#include "platform/common/screen_pixels.h"
#include "platform/common/window_requests.h"
#include "platform/host/process.h"
#include "platform/host/thread.h"
#include "platform/machine.h"
// Last: it routes the SDL calls below through the library loaded at run time.
#include "platform/sdl/sdl_api.h"

namespace korvex::platform::sdl {

namespace {

bool has_value(const char* v) {
    return v && *v;
}

const char* program_name() {
#ifdef __GLIBC__
    if (program_invocation_short_name && *program_invocation_short_name)
        return program_invocation_short_name;
#endif
    return "Korvex";
}

// The window whose thread this is (null on every other thread), for Xlib's I/O error handler.
thread_local Window* window_of_this_thread = nullptr;

} // namespace

// Xlib calls this when the connection to the display is lost, on whichever thread met the loss,
// and would exit() if it returned. The program is asked to end (or to close, with a close
// handler) at its next service point; the window thread, whose every SDL call would fail from
// here on, parks for good. Any other thread cannot be parked without hanging the program: it ends
// the program there.
int display_lost(void*) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        report("the display went away (the connection to the X server "
               "was lost)");
    Window* w = window_of_this_thread;
    if (!w) {
        std::fflush(nullptr);
        std::exit(END_STATUS_DISPLAY_LOST);
    }
    w->lose(END_STATUS_DISPLAY_LOST);
    {
        std::lock_guard lock(w->mutex_);
        w->stopped_ = true;
    }
    w->stopped_cv_.notify_all();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    KeyboardFeed keyboard;
    std::vector<TimedByte> bytes;
    MouseFeed mouse;
    std::vector<MouseInput> mouse_inputs;
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    bool shown = false;
    bool redraw = false;
    bool cursor_hidden = false;
    CloseGrace close_grace;
    uint32_t title_generation = 0;
    uint32_t fullscreen_toggles = 0; // the program's toggles applied so far
};

Window::Window(const DisplaySettings& settings, TimePoint epoch)
    : settings_(settings), epoch_(epoch) {}

std::unique_ptr<Window> Window::open(const DisplaySettings& settings, TimePoint epoch,
                                     std::string& error) {
    if (!sdl_api_load(error)) return nullptr;
    std::unique_ptr<Window> w(new Window(settings, epoch));
    error =
        w->thread_.start([self = w.get()](WindowThread::Opening& opening) { self->run(opening); });
    if (!error.empty()) return nullptr;
    return w;
}

Window::~Window() {
    if (!thread_.running()) return; // the window never opened, or stop_for_exit let it go
    if (thread_.on_this_thread()) {
        thread_.detach(); // ending the process itself
        return;
    }
    thread_.stop_ask();
    wake();
    {
        std::unique_lock lock(mutex_);
        stopped_cv_.wait(lock, [this] { return stopped_; });
    }
    join_stopped();
}

// The thread said it stopped: one that stopped because the display went away (before or
// meanwhile) is parked for good and is left where it is; any other has left its loop and is
// joined. display_lost marks the window lost before it says it stopped.
void Window::join_stopped() {
    if (lost())
        thread_.detach();
    else
        thread_.join();
}

void Window::stop_for_exit() {
    if (!thread_.running()) return;
    if (thread_.on_this_thread()) {
        thread_.detach();
        return;
    }
    std::unique_lock lock(mutex_);
    exiting_ = true; // before the request to stop, which the window thread sees it with
    lock.unlock();
    thread_.stop_ask();
    wake();
    lock.lock();
    if (stopped_cv_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; })) {
        lock.unlock();
        join_stopped();
    } else {
        lock.unlock();
        thread_.detach(); // inside the driver or the X server's wait: left where it is
    }
}

uint64_t Window::now_ns() const {
    return monotonic_ns_since(epoch_);
}

// One wake-up event in SDL's queue at a time is enough: the window thread reads everything
// that changed when it takes it.
void Window::wake() {
    if (lost()) return;
    if (wake_pending_.exchange(true, std::memory_order_acq_rel)) return;
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
}

// The host pointer at window point (x, y): the screen pixel shown there.
void Window::pointer_event(Sdl& sdl, int x, int y) {
    Size window, output;
    SDL_GetWindowSize(sdl.window, &window.w, &window.h);
    SDL_GetRendererOutputSize(sdl.renderer, &output.w, &output.h);
    Point p = screen_point(settings_.aspect, window, output, {x, y});
    sdl.mouse.moved(p.x, p.y, now_ns(), sdl.mouse_inputs);
}

// The program's title and fullscreen toggles (window.h), taken on this thread.
void Window::apply_requests(Sdl& sdl) {
    uint32_t generation = 0;
    std::string title = window_title(&generation);
    if (generation != sdl.title_generation) {
        sdl.title_generation = generation;
        SDL_SetWindowTitle(sdl.window, title.empty() ? program_name() : title.c_str());
    }
    uint32_t toggles = fullscreen_toggles();
    if ((toggles - sdl.fullscreen_toggles) % 2 == 1) toggle_fullscreen(sdl);
    sdl.fullscreen_toggles = toggles;
}

void Window::toggle_fullscreen(Sdl& sdl) {
    bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    place_without_manager(sdl);
    sdl.redraw = true;
}

// Without a window manager the window is placed here as a manager would: over the whole screen
// in fullscreen, centred at its own size otherwise, so that the picture stays centred and whole.
void Window::place_without_manager(Sdl& sdl) {
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl.window), &screen) != 0) return;
    if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) {
        x11_place_without_manager(sdl.window, screen.x, screen.y, screen.w, screen.h);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    x11_place_without_manager(sdl.window, screen.x + (screen.w - w) / 2,
                              screen.y + (screen.h - h) / 2, w, h);
}

void Window::close_video(Sdl& sdl) {
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    // Only video: sound and joysticks, when they come, stop what they started.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::open_video(Sdl& sdl) {
    auto failed = [](const char* what) { return std::string(what) + ": " + SDL_GetError(); };
    // Ctrl+C in the terminal keeps ending the program at once, as without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Without a named driver: X when DISPLAY is set (no Wayland probe and its messages), the
    // console's own screen (kmsdrm) when no desktop is set at all; SDL's invisible fallbacks
    // count only when SDL_VIDEODRIVER names them.
    bool named = has_value(std::getenv("SDL_VIDEODRIVER"));
    bool x11 = has_value(std::getenv("DISPLAY"));
    bool wayland = has_value(std::getenv("WAYLAND_DISPLAY"));
    if (!named && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!named && !x11 && !wayland)
            SDL_SetError("no display: DISPLAY and WAYLAND_DISPLAY are not set");
        else if (!named && !wayland)
            SDL_SetError("the X display \"%s\" cannot be opened", std::getenv("DISPLAY"));
        return failed("SDL cannot start its video");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A lost display ends the program through its own path, not Xlib's exit() on this thread.
    if (driver && !std::strcmp(driver, "x11")) x11_io_error_handler_set(display_lost);
    if (!named && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_SetError("no display found");
        return failed("SDL cannot start its video");
    }
    wake_event_ = SDL_RegisterEvents(1);

    Size size = window_size(settings_.aspect, settings_.scale);
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow(program_name(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.w, size.h, flags);
    if (!sdl.window) return failed("SDL cannot open a window");
    // Vsync paces only this thread; the program keeps the retrace schedule of its own clock.
    sdl.renderer =
        SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) return failed("SDL cannot draw in its window");
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!sdl.texture) return failed("SDL cannot make the picture's texture");
    SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeNearest);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) == 0) {
        std::memset(pixels, 0, static_cast<size_t>(pitch) * SCREEN_HEIGHT);
        SDL_UnlockTexture(sdl.texture);
    }
    SDL_StopTextInput();
    // One frame drawn now, before the window is handed to the program: the graphics driver
    // finishes starting here (a software renderer compiles its shaders at the first draw and
    // registers exit handlers then), so the exit hook, registered when this returns, runs
    // before those handlers and never while this thread is still inside the driver's start.
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    return {};
}

// Converts the frame (when new) into the texture, then shows it letterboxed in the window.
void Window::present(Sdl& sdl, bool convert) {
    if (convert) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) == 0) {
            uint32_t palette[256];
            palette_to_argb(sdl.frame->dac.data(), palette);
            screen_to_argb(sdl.frame->screen.data(), palette, pixels, static_cast<size_t>(pitch));
            pointer_to_argb(sdl.frame->screen.data(), palette, sdl.frame->pointer, pixels,
                            static_cast<size_t>(pitch));
            SDL_UnlockTexture(sdl.texture);
        }
    }
    if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(sdl.renderer, &out_w, &out_h);
    Rect r = letterbox(settings_.aspect, out_w, out_h);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    // The bars, when there are any: a picture that fills the output covers every pixel itself.
    if (r.x > 0 || r.y > 0 || r.w < out_w || r.h < out_h) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
    SDL_RenderPresent(sdl.renderer);
    presented_.store(true, std::memory_order_release);
}

void Window::handle(Sdl& sdl, const SDL_Event& e) {
    if (e.type == wake_event_) {
        wake_pending_.store(false, std::memory_order_release);
        return;
    }
    switch (e.type) {
    case SDL_QUIT: request_close(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        sdl.bytes.clear();
        sdl.keyboard.set_screenshot_key(screenshot_saver() != nullptr);
        KeyboardFeed::Action action = sdl.keyboard.key_event(e.key, now_ns(), sdl.bytes);
        if (action == KeyboardFeed::Action::toggle_fullscreen) {
            toggle_fullscreen(sdl);
        } else if (action == KeyboardFeed::Action::screenshot) {
            screenshot_requested();
        }
        queue_input(sdl.bytes);
        break;
    }
    case SDL_MOUSEMOTION:
        sdl.mouse_inputs.clear();
        pointer_event(sdl, e.motion.x, e.motion.y);
        queue_mouse(sdl.mouse_inputs);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        sdl.mouse_inputs.clear();
        pointer_event(sdl, e.button.x, e.button.y);
        sdl.mouse.button(e.button.button, e.button.state == SDL_PRESSED, now_ns(),
                         sdl.mouse_inputs);
        queue_mouse(sdl.mouse_inputs);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: request_close(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sdl.bytes.clear();
            sdl.keyboard.focus_lost(now_ns(), sdl.bytes);
            queue_input(sdl.bytes);
            sdl.mouse_inputs.clear();
            sdl.mouse.focus_lost(now_ns(), sdl.mouse_inputs);
            queue_mouse(sdl.mouse_inputs);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: sdl.redraw = true; break;
        default: break;
        }
        break;
    default: break;
    }
}

void Window::run(WindowThread::Opening& opening) {
    window_of_this_thread = this;
    host::thread_name_set("korvex-window");
    host::thread_broken_pipe_quiet(); // a display server gone is the X error handler's to report
    Sdl sdl;
    std::string error = open_video(sdl);
    bool failed = !error.empty();
    if (failed) close_video(sdl);
    opening.done(std::move(error)); // the opener's side is gone from here on
    if (failed) return;

    for (;;) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) {
            handle(sdl, e);
            while (SDL_PollEvent(&e)) handle(sdl, e);
        }

        bool quit = thread_.stop_asked();
        Taken taken = take(sdl.frame);
        bool shown = taken.shown;
        if (quit) {
            bool exiting;
            {
                std::lock_guard lock(mutex_);
                exiting = exiting_;
            }
            // At the process's exit the video stays open: closing it would unload the graphics
            // driver while the process's exit handlers may be ending it already.
            if (!exiting) close_video(sdl);
            break;
        }
        if (shown != sdl.shown) {
            sdl.shown = shown;
            if (shown) {
                SDL_ShowWindow(sdl.window);
                if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN)
                    place_without_manager(sdl);
            } else
                SDL_HideWindow(sdl.window);
            sdl.redraw = shown;
        }
        if (taken.changed && sdl.frame->pointer.visible != sdl.cursor_hidden) {
            sdl.cursor_hidden = sdl.frame->pointer.visible;
            SDL_ShowCursor(sdl.cursor_hidden ? SDL_DISABLE : SDL_ENABLE);
        }
        // A frame like the one shown changes nothing on the screen: neither converted nor drawn.
        if (sdl.shown && (taken.changed || sdl.redraw)) {
            present(sdl, taken.changed);
            sdl.redraw = false;
        }

        apply_requests(sdl);
        sdl.close_grace.check(close_requested(), [this] { return now_ns(); });
    }
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopped_cv_.notify_all();
}

} // namespace korvex::platform::sdl
