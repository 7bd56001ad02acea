#include "platform/win32/win32_window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE // IDC_ARROW and kin as wide names
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/close_grace.h"
#include "platform/common/frame_pacing.h"
#include "platform/common/pointer_pixels.h"
#include "platform/common/program_end.h"
#include "platform/common/report.h"
#include "platform/common/screen_pixels.h"
#include "platform/common/window_geometry.h"
#include "platform/common/window_requests.h"
#include "platform/scheduler.h"
#include "platform/win32/win32_keys.h"

namespace korvex::platform::win32 {

namespace {

constexpr UINT WM_KORVEX_WAKE = WM_APP + 1;
constexpr wchar_t CLASS_NAME[] = L"KorvexWindow";
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// The program's file name without its folder and ".exe", as the title of a program that gave none.
std::wstring program_name() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"Korvex";
    std::wstring name(path, n);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name.empty() ? L"Korvex" : name;
}

std::string last_error(const char* what) {
    return std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

uint32_t vk_to_code(unsigned vk) {
    return MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
}

} // namespace

struct Window::Host {
    Window* window = nullptr;
    HWND hwnd = nullptr;
    BITMAPINFO bitmap{};
    std::array<uint32_t, 64000> pixels{};
    KeyFeed keyboard;
    std::vector<TimedByte> bytes;
    PointerFeed pointer;
    std::vector<MouseInput> mouse_inputs;
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    bool shown = false;
    bool cursor_hidden = false;
    bool in_modal_loop = false; // moving or resizing: Windows runs its own message loop
    bool print_screen_down = false;
    bool fullscreen = false;
    bool destroying = false; // by this thread, at the window's end
    WINDOWPLACEMENT windowed{};
    CloseGrace close_grace;
    uint32_t title_generation = 0;
    uint32_t fullscreen_toggles = 0; // the program's toggles applied so far
};

// Windows calls the window procedure by address; it finds the Host (and its Window) through
// the window's user data, set when the window is created.
struct WindowProcedure {
    static LRESULT CALLBACK call(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
        if (msg == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* host = reinterpret_cast<Window::Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Until CreateWindowExW returns, the window is Windows' own.
        if (host && host->hwnd) {
            bool handled = true;
            LRESULT r = host->window->message(*host, msg, wparam, lparam, handled);
            if (handled) return r;
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
};

Window::Window(const DisplaySettings& settings, TimePoint epoch)
    : settings_(settings), epoch_(epoch) {}

std::unique_ptr<Window> Window::open(const DisplaySettings& settings, TimePoint epoch,
                                     std::string& error) {
    std::unique_ptr<Window> w(new Window(settings, epoch));
    error =
        w->thread_.start([self = w.get()](WindowThread::Opening& opening) { self->run(opening); });
    if (!error.empty()) return nullptr;
    return w;
}

// No lock here: at the end of a process whose threads Windows has already stopped (a DLL's
// exit handlers run after that), a lock the window thread held would never come free.
Window::~Window() {
    if (!thread_.running()) return; // the window never opened
    thread_.stop_ask();
    PostMessageW(static_cast<HWND>(hwnd_), WM_KORVEX_WAKE, 0, 0);
    thread_.join();
}

uint64_t Window::now_ns() const {
    return monotonic_ns_since(epoch_);
}

// One wake-up message in the window's queue at a time is enough: the window thread reads
// everything that changed when it takes it.
void Window::wake() {
    if (wake_pending_.exchange(true, std::memory_order_acq_rel)) return;
    PostMessageW(static_cast<HWND>(hwnd_), WM_KORVEX_WAKE, 0, 0);
}

// The window is gone, or going, and not by the program's doing: the program is asked to end as
// when the display goes away. Once; the thread leaves its loop after.
void Window::went_away(const char* why) {
    if (lost()) return;
    report("the window went away (%s)", why);
    lose(END_STATUS_DISPLAY_LOST);
}

// Windows may end the process as soon as WM_ENDSESSION returns: it returns once the program
// has shut the library down (the destructor's request to stop), or ends the program when the grace
// ran out.
void Window::session_ending() {
    went_away("the session is ending");
    auto give_up = now_ns() + CLOSE_GRACE_NS;
    while (!thread_.stop_asked()) {
        if (now_ns() > give_up) end_now(END_STATUS_DISPLAY_LOST);
        Sleep(10);
    }
}

// The program's title and fullscreen toggles (window.h), taken on this thread.
void Window::apply_requests(Host& host) {
    uint32_t generation = window_title_generation();
    if (generation != host.title_generation) {
        std::string title = window_title(&generation);
        host.title_generation = generation;
        SetWindowTextW(host.hwnd, title.empty() ? program_name().c_str() : widen(title).c_str());
    }
    uint32_t toggles = fullscreen_toggles();
    if ((toggles - host.fullscreen_toggles) % 2 == 1) toggle_fullscreen(host);
    host.fullscreen_toggles = toggles;
}

void Window::toggle_fullscreen(Host& host) {
    HWND hwnd = host.hwnd;
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    UINT flags = SWP_NOOWNERZORDER | SWP_FRAMECHANGED | (host.shown ? SWP_SHOWWINDOW : 0);
    if (!host.fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        host.windowed.length = sizeof host.windowed;
        if (!GetWindowPlacement(hwnd, &host.windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~WINDOWED_STYLE) | WS_POPUP));
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
        host.fullscreen = true;
    } else {
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~WS_POPUP) | WINDOWED_STYLE));
        // The placement taken while hidden would hide the window again.
        if (host.windowed.showCmd == SW_HIDE || !host.shown)
            host.windowed.showCmd = host.shown ? SW_SHOWNORMAL : SW_HIDE;
        SetWindowPlacement(hwnd, &host.windowed);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        host.fullscreen = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

std::string Window::open_window(Host& host) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProcedure::call;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.lpszClassName = CLASS_NAME;
    // A second window in the same process (after lib_close and lib_init) finds the class there.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return last_error("Windows cannot register the window's class");

    Size client = window_size(settings_.aspect, settings_.scale);
    RECT frame{0, 0, client.w, client.h};
    AdjustWindowRectEx(&frame, WINDOWED_STYLE, FALSE, 0);
    host.window = this;
    std::wstring title = program_name();
    HWND hwnd = CreateWindowExW(0, CLASS_NAME, title.c_str(), WINDOWED_STYLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, &host);
    if (!hwnd) return last_error("Windows cannot open a window (is there a display?)");
    host.hwnd = hwnd;
    hwnd_ = hwnd;

    BITMAPINFOHEADER& h = host.bitmap.bmiHeader;
    h.biSize = sizeof h;
    h.biWidth = SCREEN_WIDTH;
    h.biHeight = -SCREEN_HEIGHT; // top row first
    h.biPlanes = 1;
    h.biBitCount = 32; // B, G, R, unused: the ARGB words of screen_pixels.h, little-endian
    h.biCompression = BI_RGB;
    if (settings_.fullscreen) toggle_fullscreen(host);
    return {};
}

void Window::paint(Host& host, void* dc_handle) {
    HDC dc = static_cast<HDC>(dc_handle);
    RECT client;
    GetClientRect(host.hwnd, &client);
    Rect r = letterbox(settings_.aspect, client.right, client.bottom);
    // The bars around the picture, black.
    auto black = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) PatBlt(dc, x, y, w, h, BLACKNESS);
    };
    black(0, 0, client.right, r.y);
    black(0, r.y + r.h, client.right, client.bottom - r.y - r.h);
    black(0, r.y, r.x, r.h);
    black(r.x + r.w, r.y, client.right - r.x - r.w, r.h);
    if (r.w <= 0 || r.h <= 0) return;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, r.x, r.y, r.w, r.h, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, host.pixels.data(),
                  &host.bitmap, DIB_RGB_COLORS, SRCCOPY);
}

// Converts the frame (when new) into the bitmap, then draws it.
void Window::present(Host& host, bool convert) {
    if (convert) {
        uint32_t palette[256];
        constexpr size_t PITCH = SCREEN_WIDTH * sizeof(uint32_t);
        palette_to_argb(host.frame->dac.data(), palette);
        screen_to_argb(host.frame->screen.data(), palette, host.pixels.data(), PITCH);
        pointer_to_argb(host.frame->screen.data(), palette, host.frame->pointer, host.pixels.data(),
                        PITCH);
    }
    if (IsIconic(host.hwnd)) return;
    HDC dc = GetDC(host.hwnd);
    if (!dc) return;
    paint(host, dc);
    ReleaseDC(host.hwnd, dc);
}

// The host pointer at client point (x, y): the screen pixel shown there.
void Window::pointer_message(Host& host, int x, int y) {
    RECT client;
    GetClientRect(host.hwnd, &client);
    Size size{client.right, client.bottom};
    Point p = screen_point(settings_.aspect, size, size, {x, y});
    host.pointer.moved(p.x, p.y, now_ns(), host.mouse_inputs);
}

// A left Ctrl or Alt that comes with a right-hand key stamped with the same moment is not a key
// of its own: Windows sends a left Ctrl before the right Alt of AltGr layouts, and wine sends
// the left key of a pair before the right one that was pressed. Nobody presses both at once.
bool Window::doubled_left_key(Host& host, const KeyMessage& key, bool pressed) {
    if ((key.vk != vk::CONTROL && key.vk != vk::MENU) || key.extended()) return false;
    MSG next;
    if (!PeekMessageW(&next, host.hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD))
        return false;
    bool next_pressed = next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN;
    bool next_key = next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN ||
                    next.message == WM_KEYUP || next.message == WM_SYSKEYUP;
    bool right = ((next.lParam >> 24) & 1) && (next.wParam == key.vk || next.wParam == vk::MENU);
    return next_key && right && next_pressed == pressed &&
           next.time == static_cast<DWORD>(GetMessageTime());
}

void Window::key_message(Host& host, unsigned msg, uintptr_t wparam, intptr_t lparam) {
    KeyMessage key{static_cast<unsigned>(wparam), static_cast<uint32_t>(lparam)};
    bool pressed = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (doubled_left_key(host, key, pressed)) return;
    uint16_t usage = usage_for_key(key, vk_to_code);
    bool alt = (lparam >> 29) & 1; // the context code: Alt is down
    uint64_t now = now_ns();
    host.bytes.clear();
    host.keyboard.set_screenshot_key(screenshot_saver() != nullptr);
    // Windows sends Print Screen's release alone; its press goes first.
    if (key.vk == vk::SNAPSHOT) {
        if (!pressed && !host.print_screen_down)
            host.keyboard.key_event(usage, true, false, alt, now, host.bytes);
        host.print_screen_down = pressed;
    }
    KeyFeed::Action action =
        host.keyboard.key_event(usage, pressed, pressed && key.repeat(), alt, now, host.bytes);
    if (action == KeyFeed::Action::toggle_fullscreen)
        toggle_fullscreen(host);
    else if (action == KeyFeed::Action::screenshot)
        screenshot_requested();
    queue_input(host.bytes);
}

intptr_t Window::message(Host& host, unsigned msg, uintptr_t wparam, intptr_t lparam,
                         bool& handled) {
    switch (msg) {
    case WM_KORVEX_WAKE:
        wake_pending_.store(false, std::memory_order_release);
        // Windows' own loop runs while the window is moved or resized: draw from here meanwhile.
        if (host.in_modal_loop) service(host);
        return 0;
    case WM_CLOSE: request_close(); return 0;
    case WM_DESTROY:
        if (!host.destroying) went_away("destroyed from outside the program");
        return 0;
    case WM_ENDSESSION:
        if (wparam) session_ending();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        key_message(host, msg, wparam, lparam);
        // Alt+F4 closes; every other key stays away from Windows' own menu keys (Alt, F10).
        if (msg == WM_SYSKEYDOWN && wparam == VK_F4) handled = false;
        return 0;
    case WM_SYSCHAR:
    case WM_CHAR: return 0;
    case WM_MOUSEMOVE:
        host.mouse_inputs.clear();
        pointer_message(host, static_cast<int16_t>(lparam & 0xFFFF),
                        static_cast<int16_t>((lparam >> 16) & 0xFFFF));
        queue_mouse(host.mouse_inputs);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP;
        bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
        host.mouse_inputs.clear();
        pointer_message(host, static_cast<int16_t>(lparam & 0xFFFF),
                        static_cast<int16_t>((lparam >> 16) & 0xFFFF));
        host.pointer.button(left ? PointerFeed::Button::left : PointerFeed::Button::right, down,
                            now_ns(), host.mouse_inputs);
        // Held buttons keep the pointer's messages coming when it leaves the window.
        if (down)
            SetCapture(host.hwnd);
        else if (!host.pointer.any_held())
            ReleaseCapture();
        queue_mouse(host.mouse_inputs);
        return 0;
    }
    case WM_KILLFOCUS:
        host.bytes.clear();
        host.keyboard.focus_lost(now_ns(), host.bytes);
        queue_input(host.bytes);
        host.mouse_inputs.clear();
        host.pointer.focus_lost(now_ns(), host.mouse_inputs);
        queue_mouse(host.mouse_inputs);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT && host.cursor_hidden) {
            SetCursor(nullptr);
            return TRUE;
        }
        handled = false;
        return 0;
    case WM_ENTERSIZEMOVE: host.in_modal_loop = true; return 0;
    case WM_EXITSIZEMOVE: host.in_modal_loop = false; return 0;
    case WM_ERASEBKGND: return 1; // painted whole, bars included
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(host.hwnd, &ps);
        if (dc) paint(host, dc);
        EndPaint(host.hwnd, &ps);
        return 0;
    }
    default: handled = false; return 0;
    }
}

// What the program's thread changed: shown or hidden, a new frame; then the program's requests
// and the close's grace.
bool Window::service(Host& host) {
    if (thread_.stop_asked()) return false;
    Taken taken = take(host.frame);
    bool shown = taken.shown;
    if (shown != host.shown) {
        host.shown = shown;
        ShowWindow(host.hwnd, shown ? SW_SHOW : SW_HIDE);
        if (shown) SetForegroundWindow(host.hwnd);
    }
    if (taken.changed && host.frame->pointer.visible != host.cursor_hidden) {
        host.cursor_hidden = host.frame->pointer.visible;
        // The cursor changes at the next WM_SETCURSOR; make that now when it is over the picture.
        POINT at;
        if (GetCursorPos(&at) && WindowFromPoint(at) == host.hwnd)
            SetCursor(host.cursor_hidden ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
    }
    // A frame like the one shown changes nothing on the screen: neither converted nor drawn.
    if (host.shown && taken.changed) present(host, true);

    apply_requests(host);
    host.close_grace.check(close_requested(), [this] { return now_ns(); });
    return true;
}

void Window::run(WindowThread::Opening& opening) {
    Host host;
    host.bytes.reserve(64);
    host.mouse_inputs.reserve(8);
    std::string error = open_window(host);
    bool failed = !error.empty();
    opening.done(std::move(error)); // the opener's side is gone from here on
    if (failed) return;

    while (!lost()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) went_away("told to quit from outside the program");
            DispatchMessageW(&msg);
        }
        if (!IsWindow(host.hwnd)) went_away("destroyed from outside the program");
        if (lost() || !service(host)) break;
    }
    host.destroying = true;
    if (IsWindow(host.hwnd)) DestroyWindow(host.hwnd);
    // Gone: the program takes the request at its next service point; one that does not is
    // ended when the grace runs out, as there is no window left to close it with.
    if (lost() && !thread_.stop_asked()) end_request_watch(END_STATUS_DISPLAY_LOST, false);
}

} // namespace korvex::platform::win32
